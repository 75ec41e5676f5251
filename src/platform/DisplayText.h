#pragma once

#include <QString>

namespace velto {

/// What of a text the window lays out. Titles, notes and names come from the service, from other
/// people's mail and from the bus with no length the service enforces; a row, a card, a chip, a
/// sheet's line or a notice shows at most a few lines of them, but Qt lays out a `Text` whole
/// before it elides, and a title of a million characters held the window's thread for most of a
/// minute. Every view model hands its views a bounded text instead; the full text stays in the
/// store and is what is saved.
namespace DisplayText {

/// The most characters (extended grapheme clusters) a view is given of one text, the ellipsis
/// included. Far above what any row, card or sheet shows (a few lines of about a hundred), and
/// cheap to lay out on every frame that needs it.
inline constexpr qsizetype maxShownLength = 1'000;

/// The most characters of a text named inside a sentence (a banner's, a sheet's question), the
/// ellipsis included: the sentence stays a few lines long. The same as a notice's summary.
inline constexpr qsizetype maxQuotedLength = 200;

/// The most UTF-16 units of a bounded text, besides its ellipsis, for a bound of `maxLength`
/// characters. A character as the person sees it can be made of any number of code points (a
/// letter with a thousand accents is one), so characters alone do not bound the work of a layout;
/// four units a character leave room for every flag and most emoji sequences, and the 32 more for
/// one long sequence in a short bound.
constexpr qsizetype maxUnits(qsizetype maxLength)
{
    return 4 * maxLength + 32;
}

/// `text` when it has at most `maxLength` characters (extended grapheme clusters, by ICU's
/// rules) in at most maxUnits(maxLength) UTF-16 units; else the longest start of it that has at
/// most `maxLength - 1` whole characters in those units, and "…". An emoji with its modifiers, a
/// flag and a letter with its accents are never split; only a single character longer than the
/// units is cut, between two code points. Only the start of the text is looked at, so a bounded
/// text costs the same whatever the length of the whole.
QString bounded(const QString& text, qsizetype maxLength = maxShownLength);

/// Whether bounded(text, maxLength) would change `text`.
bool exceeds(const QString& text, qsizetype maxLength = maxShownLength);

} // namespace DisplayText

} // namespace velto
