#pragma once

#include <QObject>

class QQuickWindow;

namespace velto {

/// A paste into a multi-line field is cut to `maxPaste` characters before the field lays it out.
/// A single-line field already cuts at that length by itself, but a multi-line one lays out
/// whatever comes, about a second for a million characters, with the window's thread held. Every
/// editable text of the application is bounded well below the cut (a note at 20,000 characters),
/// so a paste that is cut is refused by its field's model as the whole paste would be, with its
/// sentence, and nothing the person could have kept is lost. Owned by its window.
class PasteLimit : public QObject {
public:
    /// As many UTF-16 code units as a single-line field takes by default.
    static constexpr qsizetype maxPaste = 32767;

    /// Watches the key events of `window`, which owns it.
    static void install(QQuickWindow* window);

    /// `text` cut to `maxPaste` code units, never between the two halves of a surrogate pair.
    static QString cut(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PasteLimit(QQuickWindow* window);
};

} // namespace velto
