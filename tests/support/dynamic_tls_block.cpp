// Thread-local storage of a library loaded at run time, which each thread
// gets as a block of its own, allocated at its first use.
extern "C" {

__thread char gDynamicTlsBlock[32];

char* dynamicTlsBlock() { return gDynamicTlsBlock; }
}
