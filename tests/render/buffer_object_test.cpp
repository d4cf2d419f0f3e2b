/*
 * Exercises BufferObject against a fake OpenGL driver that logs calls as text, stores buffer
 * contents and tracks what is bound to each target. A buffer gets its name late: construction only
 * loads the entry points, the first upload or bind asks for a name, and release or destruction
 * gives it back. The fake driver is shared, so the fixture resets it before each test, which makes
 * names start at 1 and lets whole call lists be compared. Some tests clear the log midway to look
 * at the later calls alone.
 */
#include "render/buffer_object.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "glext/entry_points.h"
#include "tests/glext/fake_gl_driver.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BufferObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { fake_gl::reset(); }

  fake_gl::Driver& driver() { return fake_gl::driver(); }
};

TEST_F(BufferObjectTest, ConstructionLoadsTheEntryPointsAndStartsNameless) {
  BufferObject buffer(GL_ARRAY_BUFFER_ARB);
  // Looking up functions is counted apart from calling them: the lookups have happened while the
  // call list below is still empty.
  EXPECT_EQ(driver().lookups.size(), 11u);
  EXPECT_NE(gl::glGenBuffersARB, nullptr);
  EXPECT_EQ(buffer.name, 0u);
  EXPECT_EQ(buffer.target, static_cast<GLenum>(GL_ARRAY_BUFFER_ARB));
  EXPECT_EQ(buffer.size, 0);
  EXPECT_EQ(buffer.usage, 0u);
  EXPECT_THAT(driver().calls, IsEmpty());
}

TEST_F(BufferObjectTest, FirstUploadNamesTheBufferAndLeavesItBoundToItsTarget) {
  const float data[] = {1.0f, 2.0f, 3.0f};
  BufferObject buffer(GL_ARRAY_BUFFER_ARB);
  ASSERT_TRUE(buffer.setData(sizeof data, data, GL_STATIC_DRAW_ARB));
  EXPECT_THAT(driver().calls, ElementsAre("glGenBuffersARB() -> 1", "glBindBufferARB(GL_ARRAY_BUFFER_ARB, 1)",
                                          "glBufferDataARB(GL_ARRAY_BUFFER_ARB, 12, GL_STATIC_DRAW_ARB)"));
  EXPECT_EQ(buffer.name, 1u);
  EXPECT_EQ(buffer.size, 12);
  EXPECT_EQ(buffer.usage, static_cast<GLenum>(GL_STATIC_DRAW_ARB));
  EXPECT_EQ(driver().boundTo(GL_ARRAY_BUFFER_ARB), 1u);
  // The logged call carries only the byte count, so the uploaded bytes are compared here.
  EXPECT_EQ(driver().contents[1], fake_gl::bytesOf(data, 3));
}

TEST_F(BufferObjectTest, LaterUploadsGoToWhateverIsBoundToTheTarget) {
  const int first[] = {1, 2};
  const int second[] = {3, 4, 5};
  BufferObject buffer(GL_ARRAY_BUFFER_ARB);
  BufferObject other(GL_ARRAY_BUFFER_ARB);
  ASSERT_TRUE(buffer.setData(sizeof first, first, GL_STATIC_DRAW_ARB));
  // Takes name 2 and displaces the first buffer from the shared target.
  ASSERT_TRUE(other.bind());
  driver().calls.clear();

  // A buffer that already has a name is not bound again by setData, so callers must bind it first
  // if the data is to reach its own storage.
  ASSERT_TRUE(buffer.setData(sizeof second, second, GL_STATIC_DRAW_ARB));
  EXPECT_THAT(driver().calls, ElementsAre("glBufferDataARB(GL_ARRAY_BUFFER_ARB, 12, GL_STATIC_DRAW_ARB)"));
  EXPECT_EQ(driver().contents[buffer.name], fake_gl::bytesOf(first, 2));
  EXPECT_EQ(driver().contents[other.name], fake_gl::bytesOf(second, 3));
  // Records the size last passed to setData, 3 * 4 bytes, although the storage under this buffer's
  // name still holds the first 8 bytes.
  EXPECT_EQ(buffer.size, 12);
}

TEST_F(BufferObjectTest, BindNamesTheBufferOnceAndBindsItToItsTarget) {
  BufferObject buffer(GL_ARRAY_BUFFER_ARB);
  ASSERT_TRUE(buffer.bind());
  ASSERT_TRUE(buffer.bind());
  EXPECT_THAT(driver().calls, ElementsAre("glGenBuffersARB() -> 1", "glBindBufferARB(GL_ARRAY_BUFFER_ARB, 1)",
                                          "glBindBufferARB(GL_ARRAY_BUFFER_ARB, 1)"));
  EXPECT_EQ(buffer.name, 1u);
  EXPECT_EQ(buffer.size, 0);
}

TEST_F(BufferObjectTest, BindAsUsesTheOtherTargetAndKeepsItsOwn) {
  const GLuint data[] = {7, 8};
  BufferObject buffer(GL_ARRAY_BUFFER_ARB);
  ASSERT_TRUE(buffer.setData(sizeof data, data, GL_STATIC_DRAW_ARB));
  ASSERT_TRUE(buffer.bindAs(GL_ELEMENT_ARRAY_BUFFER_ARB));
  EXPECT_EQ(driver().calls.back(), "glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 1)");
  EXPECT_EQ(driver().boundTo(GL_ELEMENT_ARRAY_BUFFER_ARB), buffer.name);
  EXPECT_EQ(buffer.target, static_cast<GLenum>(GL_ARRAY_BUFFER_ARB));

  // bindAs also generates a missing name. The array target still holds buffer 1 afterwards, which
  // shows that buffer 2 was bound to the other target alone.
  BufferObject nameless(GL_ARRAY_BUFFER_ARB);
  ASSERT_TRUE(nameless.bindAs(GL_ELEMENT_ARRAY_BUFFER_ARB));
  EXPECT_EQ(driver().boundTo(GL_ELEMENT_ARRAY_BUFFER_ARB), 2u);
  EXPECT_EQ(driver().boundTo(GL_ARRAY_BUFFER_ARB), 1u);
}

TEST_F(BufferObjectTest, EveryOperationFailsWhenNoNameCanBeGenerated) {
  const char data[] = "abc";
  // Lambdas without captures convert to plain function pointers, so one loop can put the three
  // operations through the same checks.
  const struct {
    const char* label;
    bool (*run)(BufferObject& buffer, const void* data);
  } kOperations[] = {
      {"setData", [](BufferObject& b, const void* d) { return b.setData(4, d, GL_STATIC_DRAW_ARB); }},
      {"bind", [](BufferObject& b, const void*) { return b.bind(); }},
      {"bindAs", [](BufferObject& b, const void*) { return b.bindAs(GL_ELEMENT_ARRAY_BUFFER_ARB); }},
  };
  for (const auto& operation : kOperations) {
    SCOPED_TRACE(operation.label);
    fake_gl::reset();
    // Set after the reset, so that the limit is in force when the operation asks for a name.
    driver().namesLeft = 0;
    BufferObject buffer(GL_ARRAY_BUFFER_ARB);
    EXPECT_FALSE(operation.run(buffer, data));
    // The operation stops at the failed request: nothing is bound under name 0, and no size or
    // usage is recorded.
    EXPECT_THAT(driver().calls, ElementsAre("glGenBuffersARB() -> 0"));
    EXPECT_EQ(buffer.name, 0u);
    EXPECT_EQ(buffer.size, 0);
    EXPECT_EQ(buffer.usage, 0u);
  }
}

TEST_F(BufferObjectTest, ReleaseDeletesOnceAndKeepsTheTarget) {
  const char data[] = "abc";
  BufferObject buffer(GL_ELEMENT_ARRAY_BUFFER_ARB);
  // Without a name there is nothing to delete, so the driver is not called.
  buffer.release();
  EXPECT_THAT(driver().calls, IsEmpty());

  ASSERT_TRUE(buffer.setData(4, data, GL_STATIC_DRAW_ARB));
  driver().calls.clear();
  buffer.release();
  // The first release set the name back to 0, which makes the second one harmless.
  buffer.release();
  EXPECT_THAT(driver().calls, ElementsAre("glDeleteBuffersARB(1)"));
  EXPECT_EQ(buffer.name, 0u);
  EXPECT_EQ(buffer.size, 0);
  EXPECT_EQ(buffer.usage, 0u);
  EXPECT_EQ(buffer.target, static_cast<GLenum>(GL_ELEMENT_ARRAY_BUFFER_ARB));

  // A released buffer gets a fresh name on its next use.
  ASSERT_TRUE(buffer.bind());
  EXPECT_EQ(buffer.name, 2u);
}

TEST_F(BufferObjectTest, DestructionDeletesTheBuffer) {
  {
    BufferObject named(GL_ARRAY_BUFFER_ARB);
    BufferObject nameless(GL_ARRAY_BUFFER_ARB);
    ASSERT_TRUE(named.bind());
    // Cleared before the scope ends, so that the log holds only what the two destructors do; the
    // nameless buffer adds nothing to it.
    driver().calls.clear();
  }
  EXPECT_THAT(driver().calls, ElementsAre("glDeleteBuffersARB(1)"));
}

}  // namespace
