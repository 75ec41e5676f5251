#pragma once

#include <QString>

#include <functional>

namespace velto {

/// Event sounds of the desktop's sound theme, played through libcanberra.
///
/// A sound is named by its freedesktop event id ("complete"). Playing never blocks and never
/// fails: without a sound server, a sound theme or that sound, nothing is heard.
namespace Sound {

/// Plays the event sound `eventID` from a thread of the sounds' own. Main thread only.
void play(const QString& eventID);

/// Who plays the sounds: libcanberra unless replaced. Tests put a recorder here; an empty
/// function puts libcanberra back.
using Player = std::function<void(const QString& eventID)>;
void setPlayer(Player player);

} // namespace Sound

} // namespace velto
