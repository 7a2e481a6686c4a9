// Records the JSON tests write and read: one of every field kind, boxes for single values, a
// self-referencing node for depth, and a component.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Maths.h"
#include "Platform/Core/Ref.h"
#include "Platform/Core/Transform.h"

namespace json_test {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

enum class Mood { Calm = 0, Angry = 2 };

struct Inner {
    PLATFORM_RECORD(Inner)
    int a = 1;
    std::string s = "x";
};

struct BaseRecord {
    PLATFORM_RECORD(BaseRecord)
    int version = 1;
};

struct Everything : BaseRecord {
    using Super = BaseRecord;
    PLATFORM_RECORD(Everything)
    bool flag = true;
    int count = -3;
    float ratio = 0.1f;
    double precise = 0.1;
    std::string name = "a\"b";
    Mood mood = Mood::Angry;
    Vector3 pos{1.0f, 2.5f, -0.0f};
    Quaternion rot{1.0f, 0.0f, 0.0f, 0.0f};  // w first
    Inner inner;
    std::vector<int> ints{1, 2};
    std::vector<Inner> inners;
    std::vector<std::string> names;
    std::vector<Vector2> points;
    std::shared_ptr<Inner> shared;
    int hidden = 5;                             // private in the registry
    platform::Ref<platform::Transform> target;  // no JSON form
    static int instances;                       // static
};

struct FloatBox {
    PLATFORM_RECORD(FloatBox)
    float v = 0.0f;
};

struct DoubleBox {
    PLATFORM_RECORD(DoubleBox)
    double v = 0.0;
};

struct StringBox {
    PLATFORM_RECORD(StringBox)
    std::string s;
};

struct Node {
    PLATFORM_RECORD(Node)
    int n = 0;
    std::shared_ptr<Node> next;
};

class StatComponent : public platform::Behaviour {
    PLATFORM_OBJECT(StatComponent, platform::Behaviour)
public:
    float speed = 1.5f;
    std::string label = "hero";
};

}  // namespace json_test
