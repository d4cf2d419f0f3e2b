// Writes through a null pointer, as a test program with a fault would.
int main() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 0;
}
