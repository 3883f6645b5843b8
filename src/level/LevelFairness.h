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
//   - every colour a listed wave names is one of the level's numColors;
//   - the launcher stands on the visible board;
//   - no path (its entry and hole among its points) passes under an element of the play
//     HUD (the scene's "Hud" canvas and the board's own, laid out as on screen) on any portrait screen
//     the game supports, from 4:3 to 21:9: the HUD sits on the screen's edges, and the
//     board must keep clear of it where those edges come closest.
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

// The portrait shapes (height over width) the game fills: a 4:3 tablet to a 21:9 phone.
inline constexpr float kShortestAspect = 4.0f / 3.0f;
inline constexpr float kTallestAspect = 21.0f / 9.0f;

// One element of the play HUD where it lies on the board, in world units.
struct HudBox {
    std::string name;  // its object path under the HUD
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// The play HUD's elements on a screen of this shape (height over width, portrait, no
// safe-area insets), as the play scene's canvas and camera lay them out, with those of the
// canvases a board template carries (a boss's life bar) when one is named.
std::vector<HudBox> PlayHudBoxes(const platform::Content& content, float aspect, const std::string& board = "");

// The fairness problems of one level that has read without problems.
std::vector<std::string> CheckFairness(const platform::Content& content, const platform::JsonFile& file,
                                       const core::Attacks& level);

// A level as the game plays it: read as core::LoadLevel reads it, then held to fairness.
// Throws platform::ContentError with the first problem, in the words --check-levels uses,
// so the game never plays a level the check refuses.
core::Attacks LoadLevel(const platform::Content& content, int level);

// core::CheckLevels, then the fairness of every level file that reads without problems.
std::vector<std::string> CheckLevels(const platform::Content& content);

}  // namespace level
