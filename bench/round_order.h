#pragma once

// Which of `count` ways takes turn `turn` (0 to count - 1) of round `round`.
// Each round runs every way once; over every `count` rounds (twice as many
// for an odd count) each way comes first equally often and follows each of
// the others equally often, so that what one way leaves behind (a load that
// lingers, a cache it warms) falls on all the others alike: a balanced Latin
// square, Williams' design.
int wayInTurn(int round, int turn, int count);
