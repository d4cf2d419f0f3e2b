#pragma once

#include <string>

// What every report of the frame benchmark holds, whichever platform made
// it: each way once, the A/A pair as the spread the others are judged
// against, each other ratio judged against it, the lines that compare the
// wrapper with the bare multi-draw and the frame with the empty one, and
// none of the lines the meshes print as they are built. No number is judged.
void expectCompleteFrameReport(const std::string& report);

// The files frame_bench --data PREFIX wrote hold what its report's table
// gives: each way's median, p10 and p90, its ratio with its interval and the
// A/A spread, as the table rounds them; and every frame, `rounds` rounds of
// `framesPerRound` a way, whose median is the table's.
void expectDataMatchesReport(const std::string& report, const std::string& prefix, int rounds, int framesPerRound);
