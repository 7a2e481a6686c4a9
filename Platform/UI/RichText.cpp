/*
 * Exposes the label's text, font size and setter by name, so data and reflection can reach them.
 */
#include "Platform/UI/RichText.h"

namespace platform {

void RichText::Reflect(TypeBuilder<RichText>& b) {
    b.Field("text", &RichText::text)
        .Field("fontSize", &RichText::fontSize)
        .Method("SetText", &RichText::SetText);
}

PLATFORM_REGISTER_TYPE(RichText, "platform.RichText")

}  // namespace platform
