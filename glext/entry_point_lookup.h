#pragma once

// The entry points of the current OpenGL context. The lookup itself is shared
// by every platform; below it, what the context says of itself and what the
// window system answers for a name come from the platform's files (or, in
// unit tests, from a driver of the tests' own), which is why nothing else in
// glext talks to the platform.

// The address of the function `name` when the current context provides it,
// otherwise null. `providedBy` names the block of the OpenGL registry the
// function belongs to: a core version such as "GL_VERSION_1_4", or an
// extension such as "GL_ARB_vertex_buffer_object".
void* lookupEntryPoint(const char* name, const char* providedBy);

// The current context's version and extension strings, or null when no
// context is current.
const char* currentVersionString();
const char* currentExtensionString();

// What the window system answers for `name`, as an address; null when it has
// nothing. An address does not mean that the current context provides the
// function: under libglvnd glXGetProcAddress hands out a dispatch stub for
// any name, and wglGetProcAddress answers for the driver of the window's
// pixel format, which may have functions that an older context lacks.
void* windowSystemAddress(const char* name);
