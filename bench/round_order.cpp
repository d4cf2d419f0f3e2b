#include "bench/round_order.h"

int wayInTurn(int round, int turn, int count) {
  // An odd count needs each square read backwards as well.
  if (count % 2 == 1 && (round / count) % 2 == 1) {
    turn = count - 1 - turn;
  }
  // The first round runs 0, 1, count - 1, 2, count - 2, ...; every later one
  // adds its number to each way of the first, so that the steps between
  // neighbours, all different, make every pair of neighbours once.
  const int first = turn % 2 == 1 ? (turn + 1) / 2 : (count - turn / 2) % count;
  return (first + round) % count;
}
