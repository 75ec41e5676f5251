import QtQuick
import Velto

// The meta line under a to-do's title: its pieces side by side when they fit the width, else
// one per line. Pieces are never shortened. No pieces: no space taken, and not shown.
// Drawn by one item: items per piece were the larger part of what a row cost to build.
TaskMetaItem {
    // `pieces`: maps with "id", "text", "icon", "color" (palette colour name) and "spoken".
    theme: Theme
    Accessible.role: Accessible.StaticText
    Accessible.name: spokenText
}
