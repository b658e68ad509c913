#pragma once
// Marker of bus messages: every message type derives from it. Messages are small records;
// listeners receive them by const reference.

namespace Blendora::Core::Messages {

struct IMessage {};

}  // namespace Blendora::Core::Messages
