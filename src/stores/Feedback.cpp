#include "stores/Feedback.h"

#include "platform/Sound.h"
#include "platform/UserDefaults.h"

#include <QVariant>

namespace velto::Feedback {

void completed()
{
    // Silent only when the setting is stored as the Boolean false.
    const QVariant setting = UserDefaults::standard().value(QStringLiteral("completion_sound"));
    if (setting.typeId() == QMetaType::Bool && !setting.toBool())
        return;
    // The desktop sound theme's completion sound; silent when the desktop has none.
    Sound::play(QStringLiteral("complete"));
}

} // namespace velto::Feedback
