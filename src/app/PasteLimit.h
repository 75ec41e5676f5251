#pragma once

#include <QObject>

class QQuickItem;

namespace velto {

/// Every multi-line field of the application takes at most `maxPaste` characters at once,
/// whatever brings them: a paste from the keys, a middle click (the X11 primary selection), an
/// input method's text. A single-line field already cuts at that length by itself, but a
/// multi-line one lays out whatever comes, with the window's thread held: about a second for a
/// million characters from the keys, most of two minutes from a middle click. Every editable text
/// of the application is bounded well below the cut (a note at 20,000 characters), so a text that
/// is cut is refused by its field's model as the whole would be, with its sentence, and nothing the
/// person could have kept is lost. The fields take no drops.
///
/// One filter on the application sees the events of every field (QQuickTextEdit, so TextArea and
/// TextEdit alike) before the field does; fields made later are bounded too.
class PasteLimit : public QObject {
public:
    /// As many UTF-16 code units as a single-line field takes by default.
    static constexpr qsizetype maxPaste = 32767;

    /// Bounds the multi-line fields of the application for as long as `owner` lives.
    static void install(QObject* owner);

    /// `text` cut to `maxPaste` code units, never between the two halves of a surrogate pair.
    static QString cut(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PasteLimit(QObject* owner);
};

} // namespace velto
