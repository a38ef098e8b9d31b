// The pictures of the program's 16 x 16 icons, drawn in code (the program ships no icon files).
// Each id of the table has one picture; CMyIcons loads them by id.
#pragma once

#include <wx/bitmap.h>

#include <cstdint>
#include <vector>

namespace qorn {

// Icon ids used by the panes and views.
inline constexpr int kIconPlayerEnteredMale = 144;  // player of the database already entered
inline constexpr int kIconPlayerMale = 146;
inline constexpr int kIconPlayerFemale = 148;
inline constexpr int kIconClubWithPlayers = 154;
inline constexpr int kIconClubEmpty = 160;
inline constexpr int kIconPlayerEnteredFemale = 166;
// Rows of the match lists: red ball to play, green decided, yellow partly decided (a group) or
// cancelled (a match), magenta (251) scored live.
inline constexpr int kIconMatchWaiting = 156;
inline constexpr int kIconMatchPlayed = 157;
inline constexpr int kIconMatchPlaying = 158;
inline constexpr int kIconMatchNotPlayable = 161;
inline constexpr int kIconMatchExtra = 202;
inline constexpr int kIconMatchTeam = 229;
inline constexpr int kIconMatchLive = 251;
inline constexpr int kIconDocument = 171;
inline constexpr int kIconConflictError = 178;  // conflict list severities
inline constexpr int kIconConflictInfo = 179;
inline constexpr int kIconConflictWarning = 180;
inline constexpr int kIconEntry = 181;
inline constexpr int kIconWarning = 252;  // database-kind warning

inline constexpr int kIconSize = 16;

// Whether the id has a picture.
bool HasIconPicture(int iconId);
// The picture as 16 x 16 pixels of 4 bytes (red, green, blue, alpha), row by row; empty when the
// id has none.
std::vector<uint8_t> IconPicturePixels(int iconId);
// The picture as a bitmap with alpha; an invalid bitmap when the id has none.
wxBitmap IconPicture(int iconId);

}  // namespace qorn
