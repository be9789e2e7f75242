#pragma once

#include <span>
#include <string_view>

// One control of a dialog resource: kind, text, and position and size in dialog units.
enum class ControlKind {
    Static,
    GroupBox,
    PushButton,
    DefPushButton,
    AutoRadio,
    AutoCheck,
    Edit,
    ListBox,
    ListView,
    TabControl,
    ProgressBar,
    Icon,
};

enum ControlStyle : unsigned {
    NoStyle = 0,
    Disabled = 1u << 0,
    Group = 1u << 1,       // starts a group; radio buttons up to the next group are exclusive
    NumberOnly = 1u << 2,  // an edit that takes digits only
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    std::string_view text;
    int x, y, cx, cy;
    unsigned style = NoStyle;
};

// A dialog resource; the controls are listed in creation order, which is also the tab order.
struct DialogTemplate {
    int id;
    std::string_view caption;
    std::string_view fontFace;
    int pointSize;
    int cx, cy;
    std::span<const ControlTemplate> controls;
};
