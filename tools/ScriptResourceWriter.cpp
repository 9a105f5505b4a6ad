#include "ScriptResourceWriter.h"

#include "ByteWriter.h"

namespace tools
{
namespace
{
constexpr int kValueBytes = 2;

int Even(int n)
{
    return n + (n & 1);
}

void Values(ByteWriter& w, const std::vector<int16_t>& values)
{
    for (int16_t v : values)
        w.I16(v);
}

void CountedValues(ByteWriter& w, const std::vector<int16_t>& values)
{
    w.I16(static_cast<int16_t>(values.size()));
    Values(w, values);
}

void Action(ByteWriter& w, const ScriptAction& a)
{
    for (int16_t v : a.values)
        w.I16(v);
    CountedValues(w, a.params);
}

void Magic(ByteWriter& w, const std::array<char, 2>& m)
{
    w.U8(static_cast<uint8_t>(m[0]));
    w.U8(static_cast<uint8_t>(m[1]));
}
} // namespace

ScriptResourceHeader ComputeScriptHeader(const ScriptResourceSpec& spec)
{
    ScriptResourceHeader h;
    int first = 0, second = 0, sub = 0;
    for (const ScriptWaypoint& wp : spec.waypoints)
    {
        first += static_cast<int>(wp.first.size());
        second += static_cast<int>(wp.second.size());
        sub += static_cast<int>(wp.subPoints.size());
    }
    const int perCategory = spec.categories.empty() ? 0 : static_cast<int>(spec.categories[0].values.size());
    int categoryValues = 0;
    for (const ScriptCategory& c : spec.categories)
        categoryValues += static_cast<int>(c.values.size());
    int commands = 0, params = 0;
    for (const ScriptRecord& s : spec.scripts)
    {
        commands += static_cast<int>(s.commands.size());
        for (const ScriptCommand& c : s.commands)
            params += static_cast<int>(c.params.size());
    }
    int keys = 0, actions = 0, actionParams = 0;
    for (const ScriptCutscene& c : spec.cutscenes)
    {
        keys += static_cast<int>(c.keys.size());
        actions += static_cast<int>(c.firstActions.size() + c.secondActions.size());
        for (const auto* list : {&c.firstActions, &c.secondActions})
            for (const ScriptAction& a : *list)
                actionParams += static_cast<int>(a.params.size());
    }
    const int waypoints = static_cast<int>(spec.waypoints.size());
    const int categories = static_cast<int>(spec.categories.size());
    const int scripts = static_cast<int>(spec.scripts.size());
    const int cutscenes = static_cast<int>(spec.cutscenes.size());

    h.waypoints = static_cast<int16_t>(waypoints);
    h.firstValues = static_cast<uint16_t>(first);
    h.secondValues = static_cast<uint16_t>(second);
    h.subPoints = static_cast<uint16_t>(sub);
    h.categories = static_cast<int16_t>(categories);
    h.valuesPerCategory = static_cast<int16_t>(perCategory);
    h.categoryValues = static_cast<uint16_t>(categoryValues);
    h.scripts = static_cast<int16_t>(scripts);
    h.commands = static_cast<int16_t>(commands);
    h.commandParams = static_cast<int16_t>(params);
    h.cutscenes = static_cast<int16_t>(cutscenes);
    h.cutsceneKeys = static_cast<int16_t>(keys);
    h.cutsceneActions = static_cast<int16_t>(actions);
    h.cutsceneParams = static_cast<int16_t>(actionParams);

    h.waypointBytes = waypoints * kScriptWaypointBytes + Even(first) * kValueBytes + Even(second) * kValueBytes +
                      Even(sub) * kScriptSubPointBytes;
    h.categoryBytes = categories * kScriptCategoryBytes + Even(categoryValues) * kValueBytes;
    h.scriptBytes = scripts * kScriptRecordBytes + commands * kScriptCommandBytes + Even(params) * kValueBytes;
    h.cutsceneBytes = cutscenes * kScriptCutsceneBytes + keys * kScriptKeyBytes + actions * kScriptActionBytes +
                      Even(actionParams) * kValueBytes;
    h.blockSize = h.waypointBytes + h.categoryBytes + h.scriptBytes + h.cutsceneBytes;
    return h;
}

std::vector<uint8_t> WriteScriptResource(const ScriptResourceSpec& spec, const ScriptResourceHeader& h)
{
    ByteWriter w;
    Magic(w, h.magic);
    for (int32_t v : {h.blockSize, h.waypointBytes, h.categoryBytes, h.reserved, h.scriptBytes, h.cutsceneBytes})
        w.I32(v);
    w.I16(h.waypoints);
    w.U16(h.firstValues);
    w.U16(h.secondValues);
    w.U16(h.subPoints);
    w.I16(h.categories);
    w.I16(h.valuesPerCategory);
    w.U16(h.categoryValues);
    for (int16_t v : {h.scripts, h.commands, h.commandParams, h.cutscenes, h.cutsceneKeys, h.cutsceneActions,
                      h.cutsceneParams})
        w.I16(v);

    Magic(w, h.sectionMagic[0]);
    for (const ScriptWaypoint& wp : spec.waypoints)
    {
        w.I16(wp.id);
        w.I16(wp.script);
        w.I16(wp.type);
        for (float c : wp.pos)
            w.F32(c);
        w.I16(wp.flags);
        w.I16(wp.shape);
        w.F32(wp.size1);
        w.F32(wp.size2);
        CountedValues(w, wp.first);
        CountedValues(w, wp.second);
        w.I16(static_cast<int16_t>(wp.subPoints.size()));
        for (const ScriptSubPoint& sp : wp.subPoints)
        {
            w.I16(sp.value);
            for (float c : sp.offset)
                w.F32(c);
        }
    }

    Magic(w, h.sectionMagic[1]);
    for (const ScriptCategory& c : spec.categories)
    {
        w.I16(c.id);
        w.I16(c.ignored);
        Values(w, c.values);
    }

    Magic(w, h.sectionMagic[2]);
    for (const ScriptRecord& s : spec.scripts)
    {
        w.I16(s.id);
        for (int16_t v : s.values)
            w.I16(v);
        w.I16(static_cast<int16_t>(s.commands.size()));
        for (const ScriptCommand& c : s.commands)
        {
            w.I16(c.opcode);
            CountedValues(w, c.params);
        }
    }

    Magic(w, h.sectionMagic[3]);
    for (const ScriptCutscene& c : spec.cutscenes)
    {
        for (int16_t v : c.values)
            w.I16(v);
        w.I16(static_cast<int16_t>(c.keys.size()));
        w.I16(static_cast<int16_t>(c.firstActions.size()));
        w.I16(static_cast<int16_t>(c.secondActions.size()));
        for (const auto& key : c.keys)
            for (int16_t v : key)
                w.I16(v);
        for (const ScriptAction& a : c.firstActions)
            Action(w, a);
        for (const ScriptAction& a : c.secondActions)
            Action(w, a);
    }
    return w.Take();
}

std::vector<uint8_t> WriteScriptResource(const ScriptResourceSpec& spec)
{
    return WriteScriptResource(spec, ComputeScriptHeader(spec));
}

} // namespace tools
