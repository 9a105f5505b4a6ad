#include "DemoScreenStyle.h"

#include "Avm1Assembler.h"

#include <cstdint>

namespace tools
{
namespace
{
// A panel colour per screen, from its name, so that each screen shows as its own.
SwfRgba ScreenColour(const std::string& name)
{
    uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return SwfRgba{static_cast<uint8_t>(30 + h % 90), static_cast<uint8_t>(40 + (h >> 8) % 80),
                   static_cast<uint8_t>(90 + (h >> 16) % 110), 255};
}
} // namespace

const SwfRgba kDemoTextColour{255, 255, 255, 255};
const SwfRgba kDemoButtonColour{200, 60, 40, 255};

ScreenClip& DemoScreen(ScreenMovie& movie, const std::string& name)
{
    ScreenClip& screen = movie.Screen(name);
    screen.plate = true;
    screen.width = kDemoStageWidth;
    screen.height = kDemoStageHeight;
    screen.color = ScreenColour(name);
    ScreenClip& title = screen.Text("txtTitle", 20, 12, name);
    title.width = 440;
    title.height = 24;
    title.textHeight = 18;
    title.color = kDemoTextColour;
    return screen;
}

ScreenClip& DemoButton(ScreenClip& parent, const std::string& name, int x, int y, const std::string& label,
                       int width, int height)
{
    ScreenClip& button = parent.Button(name, x, y, width, height).Labels({"Show", "Hide", "released"});
    button.color = kDemoButtonColour;
    ScreenClip& text = button.Text("txtLabel", 10, (height - 20) / 2, label);
    text.width = width - 20;
    text.height = 20;
    text.color = kDemoTextColour;
    return button;
}

ScreenClip& DemoCommandButton(ScreenClip& parent, const std::string& name, int x, int y,
                              const std::string& label, const std::string& command,
                              const std::string& argument, int width, int height)
{
    ScreenClip& button = DemoButton(parent, name, x, y, label, width, height);
    Avm1Assembler a;
    a.FsCommand(command, argument);
    for (ScreenLabel& l : button.labels)
        if (l.name == "released")
            l.actions = a.Take();
    return button;
}

ScreenClip& DemoPlate(ScreenClip& parent, const std::string& name, int x, int y, int w, int h, SwfRgba colour)
{
    ScreenClip& plate = parent.Clip(name, x, y);
    plate.plate = true;
    plate.width = w;
    plate.height = h;
    plate.color = colour;
    return plate;
}

ScreenClip& DemoBackButton(ScreenClip& screen, const std::string& parent)
{
    if (!parent.empty())
        return DemoCommandButton(screen, "btnBack", 20, 274, "Back", "PopToMenu", parent, 120, 36);
    return DemoCommandButton(screen, "btnBack", 20, 274, "Back", "PopMenu", "", 120, 36);
}

ScreenClip& DemoField(ScreenClip& parent, const std::string& name, int x, int y, int width, int height,
                      const std::string& text, bool html)
{
    ScreenClip& field = parent.Text(name, x, y, text);
    field.width = width;
    field.height = height;
    field.textHeight = height - 4;
    field.html = html;
    field.color = kDemoTextColour;
    return field;
}

std::vector<uint8_t> DemoShowChild(const std::string& child, bool visible)
{
    Avm1Assembler a;
    a.PushString(child).GetVariable();
    a.PushString("_visible").PushBool(visible).SetMember();
    return a.Take();
}

std::vector<uint8_t> DemoShowSibling(const std::string& sibling, bool visible)
{
    Avm1Assembler a;
    a.PushString("_parent").GetVariable();
    if (!sibling.empty())
        a.PushString(sibling).GetMember();
    a.PushString("_visible").PushBool(visible).SetMember();
    return a.Take();
}

void DemoOnRelease(ScreenClip& button, std::vector<uint8_t> actions)
{
    for (ScreenLabel& l : button.labels)
        if (l.name == "released")
            l.actions = actions;
}

ScreenClip& DemoPlainScreen(ScreenMovie& movie, const std::string& name)
{
    ScreenClip& screen = DemoScreen(movie, name);
    DemoBackButton(screen);
    return screen;
}

} // namespace tools
