/*
 * Defines the logging category that the people screens' failures go to.
 */
#include "features/people/PeopleLog.h"

namespace velto {

Q_LOGGING_CATEGORY(lcPeople, "velto.people")

} // namespace velto
