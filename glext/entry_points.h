#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

// The functions the program resolves at run time, as X(type, name) in
// loading order: one list serves the slot declarations, their definitions and
// the loaders' tables, so that the three cannot drift apart.
#define WIRE_ORBIT_GL14_ENTRY_POINTS(X) \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate) \
  X(PFNGLFOGCOORDFPROC, glFogCoordf) \
  X(PFNGLFOGCOORDFVPROC, glFogCoordfv) \
  X(PFNGLFOGCOORDDPROC, glFogCoordd) \
  X(PFNGLFOGCOORDDVPROC, glFogCoorddv) \
  X(PFNGLFOGCOORDPOINTERPROC, glFogCoordPointer) \
  X(PFNGLMULTIDRAWARRAYSPROC, glMultiDrawArrays) \
  X(PFNGLMULTIDRAWELEMENTSPROC, glMultiDrawElements) \
  X(PFNGLPOINTPARAMETERFPROC, glPointParameterf) \
  X(PFNGLPOINTPARAMETERFVPROC, glPointParameterfv) \
  X(PFNGLPOINTPARAMETERIPROC, glPointParameteri) \
  X(PFNGLPOINTPARAMETERIVPROC, glPointParameteriv) \
  X(PFNGLSECONDARYCOLOR3BPROC, glSecondaryColor3b) \
  X(PFNGLSECONDARYCOLOR3BVPROC, glSecondaryColor3bv) \
  X(PFNGLSECONDARYCOLOR3DPROC, glSecondaryColor3d) \
  X(PFNGLSECONDARYCOLOR3DVPROC, glSecondaryColor3dv) \
  X(PFNGLSECONDARYCOLOR3FPROC, glSecondaryColor3f) \
  X(PFNGLSECONDARYCOLOR3FVPROC, glSecondaryColor3fv) \
  X(PFNGLSECONDARYCOLOR3IPROC, glSecondaryColor3i) \
  X(PFNGLSECONDARYCOLOR3IVPROC, glSecondaryColor3iv) \
  X(PFNGLSECONDARYCOLOR3SPROC, glSecondaryColor3s) \
  X(PFNGLSECONDARYCOLOR3SVPROC, glSecondaryColor3sv) \
  X(PFNGLSECONDARYCOLOR3UBPROC, glSecondaryColor3ub) \
  X(PFNGLSECONDARYCOLOR3UBVPROC, glSecondaryColor3ubv) \
  X(PFNGLSECONDARYCOLOR3UIPROC, glSecondaryColor3ui) \
  X(PFNGLSECONDARYCOLOR3UIVPROC, glSecondaryColor3uiv) \
  X(PFNGLSECONDARYCOLOR3USPROC, glSecondaryColor3us) \
  X(PFNGLSECONDARYCOLOR3USVPROC, glSecondaryColor3usv) \
  X(PFNGLSECONDARYCOLORPOINTERPROC, glSecondaryColorPointer) \
  X(PFNGLWINDOWPOS2DPROC, glWindowPos2d) \
  X(PFNGLWINDOWPOS2DVPROC, glWindowPos2dv) \
  X(PFNGLWINDOWPOS2FPROC, glWindowPos2f) \
  X(PFNGLWINDOWPOS2FVPROC, glWindowPos2fv) \
  X(PFNGLWINDOWPOS2IPROC, glWindowPos2i) \
  X(PFNGLWINDOWPOS2IVPROC, glWindowPos2iv) \
  X(PFNGLWINDOWPOS2SPROC, glWindowPos2s) \
  X(PFNGLWINDOWPOS2SVPROC, glWindowPos2sv) \
  X(PFNGLWINDOWPOS3DPROC, glWindowPos3d) \
  X(PFNGLWINDOWPOS3DVPROC, glWindowPos3dv) \
  X(PFNGLWINDOWPOS3FPROC, glWindowPos3f) \
  X(PFNGLWINDOWPOS3FVPROC, glWindowPos3fv) \
  X(PFNGLWINDOWPOS3IPROC, glWindowPos3i) \
  X(PFNGLWINDOWPOS3IVPROC, glWindowPos3iv) \
  X(PFNGLWINDOWPOS3SPROC, glWindowPos3s) \
  X(PFNGLWINDOWPOS3SVPROC, glWindowPos3sv)

#define WIRE_ORBIT_VERTEX_BUFFER_OBJECT_ENTRY_POINTS(X) \
  X(PFNGLBINDBUFFERARBPROC, glBindBufferARB) \
  X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB) \
  X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB) \
  X(PFNGLISBUFFERARBPROC, glIsBufferARB) \
  X(PFNGLBUFFERDATAARBPROC, glBufferDataARB) \
  X(PFNGLBUFFERSUBDATAARBPROC, glBufferSubDataARB) \
  X(PFNGLGETBUFFERSUBDATAARBPROC, glGetBufferSubDataARB) \
  X(PFNGLMAPBUFFERARBPROC, glMapBufferARB) \
  X(PFNGLUNMAPBUFFERARBPROC, glUnmapBufferARB) \
  X(PFNGLGETBUFFERPARAMETERIVARBPROC, glGetBufferParameterivARB) \
  X(PFNGLGETBUFFERPOINTERVARBPROC, glGetBufferPointervARB)

// Slots for those functions, each named after its entry point. They live in a
// namespace of their own so that a slot never stands in for the library
// symbol of the same name. Every slot starts null and is overwritten by each
// run of its loader.
namespace gl {

#define WIRE_ORBIT_DECLARE_SLOT(type, name) extern type name;
WIRE_ORBIT_GL14_ENTRY_POINTS(WIRE_ORBIT_DECLARE_SLOT)
WIRE_ORBIT_VERTEX_BUFFER_OBJECT_ENTRY_POINTS(WIRE_ORBIT_DECLARE_SLOT)
#undef WIRE_ORBIT_DECLARE_SLOT

}  // namespace gl

// Each loader looks every name of its group up again, stores the results in
// the slots and returns how many were missing (0: the whole group is there).
// They need a current context.
int loadGl14EntryPoints();
int loadVertexBufferObjectEntryPoints();

// True when the context advertises GL_ARB_vertex_buffer_object and all 11 of
// its functions resolve. The loader runs only when the extension is advertised.
bool vertexBufferObjectsSupported();
