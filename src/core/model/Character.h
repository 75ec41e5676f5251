#pragma once

#include <QString>

namespace velto::Character {

/// The first user-perceived character (extended grapheme cluster) of `text`; empty for empty text.
QString first(const QString& text);

/// Whether one user-perceived character reads as an emoji icon: its first scalar is shown as an
/// emoji by default (Emoji_Presentation), or it is an Emoji scalar that other scalars turn into
/// one (a symbol with the emoji variation selector, a keycap). A plain digit, "#" or a letter is
/// never an icon.
bool isEmojiIcon(const QString& character);

} // namespace velto::Character
