#pragma once

// What wglGetProcAddress answered, as an address, or null when the answer
// means the driver lacks the function: some drivers answer 1, 2, 3 or -1
// instead of null.
void* usableWglAddress(void* answer);
