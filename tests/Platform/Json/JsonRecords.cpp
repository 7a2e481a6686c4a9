/*
 * Gives each test record its field list: the names and member pointers through which the JSON
 * tests write and read it. Each Reflect fills a builder for its own type, and the registrations at
 * the end bind the types to names under Tests.Json. Key names and their order here are part of the
 * expected texts in the write tests, so renaming or moving a Field call changes those bytes.
 */
#include "JsonRecords.h"

namespace json_test {

int Everything::instances = 0;

void Inner::Reflect(platform::TypeBuilder<Inner>& b) {
    b.Field("a", &Inner::a).Field("s", &Inner::s);
}

void BaseRecord::Reflect(platform::TypeBuilder<BaseRecord>& b) {
    b.Field("version", &BaseRecord::version);
}

// version is missing here because BaseRecord lists it; the write test expects it ahead of flag.
// hidden, target and instances are listed so the tests can check that they stay out of the JSON.
void Everything::Reflect(platform::TypeBuilder<Everything>& b) {
    b.Field("flag", &Everything::flag)
        .Field("count", &Everything::count)
        .Field("ratio", &Everything::ratio)
        .Field("precise", &Everything::precise)
        .Field("name", &Everything::name)
        .Field("mood", &Everything::mood)
        .Field("pos", &Everything::pos)
        .Field("rot", &Everything::rot)
        .Field("inner", &Everything::inner)
        .Field("ints", &Everything::ints)
        .Field("inners", &Everything::inners)
        .Field("names", &Everything::names)
        .Field("points", &Everything::points)
        .Field("shared", &Everything::shared)
        .PrivateField("hidden", &Everything::hidden)
        .Field("target", &Everything::target)
        .StaticField("instances", &Everything::instances);
}

void FloatBox::Reflect(platform::TypeBuilder<FloatBox>& b) {
    b.Field("v", &FloatBox::v);
}
void DoubleBox::Reflect(platform::TypeBuilder<DoubleBox>& b) {
    b.Field("v", &DoubleBox::v);
}
void StringBox::Reflect(platform::TypeBuilder<StringBox>& b) {
    b.Field("s", &StringBox::s);
}
void Node::Reflect(platform::TypeBuilder<Node>& b) {
    b.Field("n", &Node::n).Field("next", &Node::next);
}

void StatComponent::Reflect(platform::TypeBuilder<StatComponent>& b) {
    b.Field("speed", &StatComponent::speed).Field("label", &StatComponent::label);
}

PLATFORM_REGISTER_TYPE(Inner, "Tests.Json.Inner")
PLATFORM_REGISTER_TYPE(BaseRecord, "Tests.Json.BaseRecord")
PLATFORM_REGISTER_TYPE(Everything, "Tests.Json.Everything")
PLATFORM_REGISTER_TYPE(FloatBox, "Tests.Json.FloatBox")
PLATFORM_REGISTER_TYPE(DoubleBox, "Tests.Json.DoubleBox")
PLATFORM_REGISTER_TYPE(StringBox, "Tests.Json.StringBox")
PLATFORM_REGISTER_TYPE(Node, "Tests.Json.Node")
PLATFORM_REGISTER_TYPE(StatComponent, "Tests.Json.StatComponent")

}  // namespace json_test
