#pragma once

// True when `name` occurs as a whole word of the current context's extension
// string: a longer extension that merely begins or ends with `name` does not
// count. False without a current context, and for a name that could not be a
// word of that string (empty or holding white space).
bool isExtensionSupported(const char* name);
