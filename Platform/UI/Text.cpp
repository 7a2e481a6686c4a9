/*
 * Exposes the legacy label's text, font size and setter to reflection by name.
 */
#include "Platform/UI/Text.h"

namespace platform {

void Text::Reflect(TypeBuilder<Text>& b) {
    b.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Method("SetText", &Text::SetText);
}

PLATFORM_REGISTER_TYPE(Text, "platform.Text")

}  // namespace platform
