#pragma once

// What the current OpenGL context offers, asked of the window system. The
// program links the GLX implementation; unit tests link a driver of their own
// in its place, which is why nothing else in glext talks to the platform.

// The context's extension string, or null when no context is current.
const char* currentExtensionString();

// The address of the function `name` when the current context provides it,
// otherwise null. `providedBy` names the block of the OpenGL registry the
// function belongs to: a core version such as "GL_VERSION_1_4", or an
// extension such as "GL_ARB_vertex_buffer_object".
void* lookupEntryPoint(const char* name, const char* providedBy);
