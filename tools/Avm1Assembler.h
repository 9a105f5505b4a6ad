// An AVM1 (ActionScript 1/2 bytecode) assembler for DoAction and DoInitAction
// bodies, clip actions and button actions: every action of SWF 3 to 7 by name,
// the push types, constant pools, DefineFunction and DefineFunction2 with their
// bodies, With and Try blocks, and branches to labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

// DefineFunction2 flags (the u16 as written).
enum Avm1FunctionFlags : uint16_t
{
    kPreloadThis = 0x0001,
    kSuppressThis = 0x0002,
    kPreloadArguments = 0x0004,
    kSuppressArguments = 0x0008,
    kPreloadSuper = 0x0010,
    kSuppressSuper = 0x0020,
    kPreloadRoot = 0x0040,
    kPreloadParent = 0x0080,
    kPreloadGlobal = 0x0100,
};

// One parameter of DefineFunction2: register 0 keeps it a local variable.
struct Avm1Param
{
    uint8_t reg = 0;
    std::string name;
};

class Avm1Assembler
{
public:
    // Push of one value each.
    Avm1Assembler& PushString(const std::string& s);
    Avm1Assembler& PushInt(int32_t v);
    Avm1Assembler& PushFloat(float v);
    Avm1Assembler& PushDouble(double v);
    Avm1Assembler& PushBool(bool v);
    Avm1Assembler& PushNull();
    Avm1Assembler& PushUndefined();
    Avm1Assembler& PushRegister(uint8_t reg);
    Avm1Assembler& PushConstant(uint16_t index); // constant8 below 256, else constant16
    Avm1Assembler& ConstantPool(const std::vector<std::string>& strings);
    Avm1Assembler& StoreRegister(uint8_t reg);

    // Timeline and control.
    Avm1Assembler& Play();
    Avm1Assembler& Stop();
    Avm1Assembler& NextFrame();
    Avm1Assembler& PrevFrame();
    Avm1Assembler& GotoFrame(uint16_t frame); // 0-based
    Avm1Assembler& GotoLabel(const std::string& label);
    Avm1Assembler& GotoFrame2(bool play, int sceneBias = -1); // -1: no bias field
    Avm1Assembler& SetTarget(const std::string& target);
    Avm1Assembler& SetTarget2();
    Avm1Assembler& WaitForFrame(uint16_t frame, uint8_t skip);
    Avm1Assembler& WaitForFrame2(uint8_t skip);
    Avm1Assembler& Call();
    Avm1Assembler& GetProperty();
    Avm1Assembler& SetProperty();
    Avm1Assembler& CloneSprite();
    Avm1Assembler& RemoveSprite();
    Avm1Assembler& StartDrag();
    Avm1Assembler& EndDrag();
    Avm1Assembler& TargetPath();
    Avm1Assembler& ToggleQuality();
    Avm1Assembler& StopSounds();
    // GetURL; "FSCommand:name" as url sends an FSCommand with target as argument.
    Avm1Assembler& GetUrl(const std::string& url, const std::string& target);
    Avm1Assembler& FsCommand(const std::string& command, const std::string& argument);
    Avm1Assembler& GetUrl2(uint8_t flags);

    // Variables, members, objects.
    Avm1Assembler& GetVariable();
    Avm1Assembler& SetVariable();
    Avm1Assembler& DefineLocal();
    Avm1Assembler& DefineLocal2();
    Avm1Assembler& Delete();
    Avm1Assembler& Delete2();
    Avm1Assembler& GetMember();
    Avm1Assembler& SetMember();
    Avm1Assembler& InitArray();
    Avm1Assembler& InitObject();
    Avm1Assembler& NewObject();
    Avm1Assembler& NewMethod();
    Avm1Assembler& Enumerate();
    Avm1Assembler& Enumerate2();
    Avm1Assembler& InstanceOf();
    Avm1Assembler& Extends();
    Avm1Assembler& CastOp();
    Avm1Assembler& ImplementsOp();
    Avm1Assembler& TypeOf();

    // Calls.
    Avm1Assembler& CallFunction();
    Avm1Assembler& CallMethod();
    Avm1Assembler& Return();
    // DefineFunction with the body's actions following the record.
    Avm1Assembler& DefineFunction(const std::string& name, const std::vector<std::string>& params,
                                  Avm1Assembler& body);
    Avm1Assembler& DefineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                   const std::vector<Avm1Param>& params, Avm1Assembler& body);

    // Blocks: the With body; Try with its catch (into a variable, or into a
    // register when catchRegister >= 0) and finally bodies (null: none).
    Avm1Assembler& With(Avm1Assembler& body);
    Avm1Assembler& Try(Avm1Assembler& tryBody, const std::string& catchName, int catchRegister,
                       Avm1Assembler* catchBody, Avm1Assembler* finallyBody);
    Avm1Assembler& Throw();

    // Stack and arithmetic.
    Avm1Assembler& Pop();
    Avm1Assembler& PushDuplicate();
    Avm1Assembler& StackSwap();
    Avm1Assembler& Add();
    Avm1Assembler& Subtract();
    Avm1Assembler& Multiply();
    Avm1Assembler& Divide();
    Avm1Assembler& Modulo();
    Avm1Assembler& Increment();
    Avm1Assembler& Decrement();
    Avm1Assembler& Add2();
    Avm1Assembler& Equals();
    Avm1Assembler& Equals2();
    Avm1Assembler& StrictEquals();
    Avm1Assembler& Less();
    Avm1Assembler& Less2();
    Avm1Assembler& Greater();
    Avm1Assembler& And();
    Avm1Assembler& Or();
    Avm1Assembler& Not();
    Avm1Assembler& BitAnd();
    Avm1Assembler& BitOr();
    Avm1Assembler& BitXor();
    Avm1Assembler& BitLShift();
    Avm1Assembler& BitRShift();
    Avm1Assembler& BitURShift();
    Avm1Assembler& ToInteger();
    Avm1Assembler& ToNumber();
    Avm1Assembler& ToString();

    // Strings.
    Avm1Assembler& StringAdd();
    Avm1Assembler& StringEquals();
    Avm1Assembler& StringLess();
    Avm1Assembler& StringGreater();
    Avm1Assembler& StringLength();
    Avm1Assembler& StringExtract();
    Avm1Assembler& MBStringLength();
    Avm1Assembler& MBStringExtract();
    Avm1Assembler& CharToAscii();
    Avm1Assembler& AsciiToChar();
    Avm1Assembler& MBCharToAscii();
    Avm1Assembler& MBAsciiToChar();

    // Misc.
    Avm1Assembler& Trace();
    Avm1Assembler& GetTime();
    Avm1Assembler& RandomNumber();

    // Branches to a label placed before or after with Label().
    Avm1Assembler& Jump(const std::string& label);
    Avm1Assembler& If(const std::string& label);
    Avm1Assembler& Label(const std::string& label);

    // An action code with a raw payload (for corrupt or unknown actions).
    Avm1Assembler& Raw(uint8_t code, const std::vector<uint8_t>& payload);
    // Bytes appended as they are (records with a wrong length).
    Avm1Assembler& Bytes(const std::vector<uint8_t>& bytes);

    // The actions with branch offsets resolved and the End action appended.
    std::vector<uint8_t> Take();
    // The actions with branch offsets resolved, without the End action (a
    // function or block body).
    std::vector<uint8_t> TakeBody();

private:
    Avm1Assembler& Simple(uint8_t code);
    Avm1Assembler& Long(uint8_t code, const std::vector<uint8_t>& payload);
    Avm1Assembler& Push(uint8_t type, const std::vector<uint8_t>& value);

    struct Fixup
    {
        size_t at; // offset of the s16 branch field
        std::string label;
    };
    std::vector<uint8_t> m_code;
    std::vector<std::pair<std::string, size_t>> m_labels;
    std::vector<Fixup> m_fixups;
};

} // namespace tools
