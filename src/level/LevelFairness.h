#pragma once
// What a level needs to be fair, on top of reading without problems (core::CheckLevels):
//   - the launcher can reach every waypoint of every path: a waypoint must lie with its
//     whole marble on the visible board, and for the fixed-direction launchers (which slide
//     along their row or column and fire one way) on the side they fire towards;
//   - no path comes closer to the launcher than kLauncherClearance (for a sliding launcher:
//     to the row or column it slides along);
//   - on a two-path board, some of the last kHoleEnd of each path lies in a straight shot
//     from the launcher that no marble of the other path blocks (the other chain keeps
//     coming, so it must not hide this chain's front for good);
//   - a boss the board carries that loses life to marbles passing through it stands, at
//     some point it stops at, in a straight shot that passes no path's marbles;
//   - every colour a listed wave names is one of the level's numColors.
// Problems read "FILE:LINE: field: message" like every level problem.
#include <string>
#include <vector>

#include "core/LevelRecords.h"

namespace platform {
class Content;
class JsonFile;
}  // namespace platform

namespace level {

// Half the visible board (the camera's view of the play plane): x -3.4 .. 3.4, y -6.4 .. 6.4.
inline constexpr float kBoardHalfWidth = 3.4f;
inline constexpr float kBoardHalfHeight = 6.4f;
// The loaded marble sits 0.74 from the launcher's centre and turns with the aim: a chain
// marble passing closer than that plus two marble radii would brush it.
inline constexpr float kLauncherClearance = 1.26f;
// The stretch before a hole where a chain's front must be in sight on a two-path board.
inline constexpr float kHoleEnd = 3.0f;

// The fairness problems of one level that has read without problems.
std::vector<std::string> CheckFairness(const platform::Content& content, const platform::JsonFile& file,
                                       const core::Attacks& level);

// core::CheckLevels, then the fairness of every level file that reads without problems.
std::vector<std::string> CheckLevels(const platform::Content& content);

}  // namespace level
