/*
 * Reads the current context's strings through glGetString, recast from GLubyte to char.
 */
#include <GL/gl.h>

#include "glext/entry_point_lookup.h"

const char* currentVersionString() { return reinterpret_cast<const char*>(glGetString(GL_VERSION)); }

const char* currentExtensionString() { return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); }
