#pragma once

namespace velto {

/// Small signals of success to the person.
namespace Feedback {

/// The completion sound, unless "completion_sound" is stored as false.
void completed();

} // namespace Feedback
} // namespace velto
