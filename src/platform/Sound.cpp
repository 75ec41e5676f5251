#include "platform/Sound.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThreadPool>

#include <alsa/asoundlib.h>
#include <canberra.h>

#include <cstdarg>
#include <cstdio>

namespace velto::Sound {

namespace {

// Off unless asked for (QT_LOGGING_RULES="velto.sound.debug=true").
Q_LOGGING_CATEGORY(lcSound, "velto.sound", QtInfoMsg)

// libasound writes every failure to stderr by default: on a machine without a sound card each
// completion sound printed a burst of "cannot find card" lines. A missing device means silence,
// so its reports go to the debug log instead. libcanberra's ALSA backend may call this from its
// own thread; the log is thread-safe.
void alsaError(const char* file, int line, const char* function, int error, const char* format, ...)
{
    if (!lcSound().isDebugEnabled())
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qCDebug(lcSound, "ALSA %s:%d (%s): %s%s%s", file, line, function, text, error ? ": " : "",
            error ? snd_strerror(error) : "");
}

Player& replacement()
{
    static Player player;
    return player;
}

/// The one libcanberra context of the process, made on first use (on the sounds' thread); null
/// when none could be made (then every sound is silent). Kept for the life of the process:
/// libcanberra plays asynchronously from it.
ca_context* context(const QByteArray& name)
{
    static ca_context* const shared = [&name] {
        snd_lib_error_set_handler(&alsaError);
        ca_context* made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        if (!name.isEmpty())
            ca_context_change_props(made, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
        if (ca_context_open(made) != CA_SUCCESS) {
            ca_context_destroy(made);
            return static_cast<ca_context*>(nullptr);
        }
        return made;
    }();
    return shared;
}

/// Where libcanberra is called from. Opening its backend and finding and reading the sound's
/// file (decoding its first pages) happen inside the call, which held the window for several
/// milliseconds at the first completed to-do. One thread keeps the sounds in their order; it
/// stays for the life of the process, as the context does.
QThreadPool& soundThread()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

} // namespace

void play(const QString& eventID)
{
    if (const Player& player = replacement()) {
        player(eventID);
        return;
    }
    soundThread().start([id = eventID.toUtf8(), name = QCoreApplication::applicationName().toUtf8()] {
        ca_context* ctx = context(name);
        if (!ctx)
            return;
        // A missing sound or a busy server answers with an error code, which means silence.
        ca_context_play(ctx, 0, CA_PROP_EVENT_ID, id.constData(), CA_PROP_EVENT_DESCRIPTION, "Event sound",
                        nullptr);
    });
}

void setPlayer(Player player)
{
    replacement() = std::move(player);
}

} // namespace velto::Sound
