/*
 * Gathers the flag names into one set, built on the first call and shared afterwards.
 */
#include "core/api/Features.h"

namespace velto::Features {

const QSet<QString>& all()
{
    static const QSet<QString> names{reorder,        customRepeat, categories,      files,
                                     listBackground, stepsInline,  importMicrosoft, team};
    return names;
}

} // namespace velto::Features
