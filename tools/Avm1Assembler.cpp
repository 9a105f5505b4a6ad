#include "Avm1Assembler.h"

#include <cstring>

namespace tools
{

namespace
{
enum ActionCode : uint8_t
{
    kEnd = 0x00,
    kNextFrame = 0x04,
    kPrevFrame = 0x05,
    kPlay = 0x06,
    kStop = 0x07,
    kToggleQuality = 0x08,
    kStopSounds = 0x09,
    kAdd = 0x0A,
    kSubtract = 0x0B,
    kMultiply = 0x0C,
    kDivide = 0x0D,
    kEquals = 0x0E,
    kLess = 0x0F,
    kAnd = 0x10,
    kOr = 0x11,
    kNot = 0x12,
    kStringEquals = 0x13,
    kStringLength = 0x14,
    kStringExtract = 0x15,
    kPop = 0x17,
    kToInteger = 0x18,
    kGetVariable = 0x1C,
    kSetVariable = 0x1D,
    kSetTarget2 = 0x20,
    kStringAdd = 0x21,
    kGetProperty = 0x22,
    kSetProperty = 0x23,
    kCloneSprite = 0x24,
    kRemoveSprite = 0x25,
    kTrace = 0x26,
    kStartDrag = 0x27,
    kEndDrag = 0x28,
    kStringLess = 0x29,
    kThrow = 0x2A,
    kCastOp = 0x2B,
    kImplementsOp = 0x2C,
    kRandomNumber = 0x30,
    kMBStringLength = 0x31,
    kCharToAscii = 0x32,
    kAsciiToChar = 0x33,
    kGetTime = 0x34,
    kMBStringExtract = 0x35,
    kMBCharToAscii = 0x36,
    kMBAsciiToChar = 0x37,
    kDelete = 0x3A,
    kDelete2 = 0x3B,
    kDefineLocal = 0x3C,
    kCallFunction = 0x3D,
    kReturn = 0x3E,
    kModulo = 0x3F,
    kNewObject = 0x40,
    kDefineLocal2 = 0x41,
    kInitArray = 0x42,
    kInitObject = 0x43,
    kTypeOf = 0x44,
    kTargetPath = 0x45,
    kEnumerate = 0x46,
    kAdd2 = 0x47,
    kLess2 = 0x48,
    kEquals2 = 0x49,
    kToNumber = 0x4A,
    kToString = 0x4B,
    kPushDuplicate = 0x4C,
    kStackSwap = 0x4D,
    kGetMember = 0x4E,
    kSetMember = 0x4F,
    kIncrement = 0x50,
    kDecrement = 0x51,
    kCallMethod = 0x52,
    kNewMethod = 0x53,
    kInstanceOf = 0x54,
    kEnumerate2 = 0x55,
    kBitAnd = 0x60,
    kBitOr = 0x61,
    kBitXor = 0x62,
    kBitLShift = 0x63,
    kBitRShift = 0x64,
    kBitURShift = 0x65,
    kStrictEquals = 0x66,
    kGreater = 0x67,
    kStringGreater = 0x68,
    kExtends = 0x69,
    kGotoFrame = 0x81,
    kGetUrl = 0x83,
    kStoreRegister = 0x87,
    kConstantPool = 0x88,
    kWaitForFrame = 0x8A,
    kSetTarget = 0x8B,
    kGotoLabel = 0x8C,
    kWaitForFrame2 = 0x8D,
    kDefineFunction2 = 0x8E,
    kTry = 0x8F,
    kWith = 0x94,
    kPush = 0x96,
    kJump = 0x99,
    kGetUrl2 = 0x9A,
    kDefineFunction = 0x9B,
    kIf = 0x9D,
    kCall = 0x9E,
    kGotoFrame2 = 0x9F,
};

enum PushType : uint8_t
{
    kPushString = 0,
    kPushFloat = 1,
    kPushNull = 2,
    kPushUndefined = 3,
    kPushRegister = 4,
    kPushBool = 5,
    kPushDouble = 6,
    kPushInt = 7,
    kPushConstant8 = 8,
    kPushConstant16 = 9,
};

void Append16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x & 0xFF));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

void Append32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

void AppendText(std::vector<uint8_t>& v, const std::string& s)
{
    v.insert(v.end(), s.begin(), s.end());
    v.push_back(0);
}

std::vector<uint8_t> Text(const std::string& s)
{
    std::vector<uint8_t> v;
    AppendText(v, s);
    return v;
}
} // namespace

Avm1Assembler& Avm1Assembler::Simple(uint8_t code)
{
    m_code.push_back(code);
    return *this;
}

Avm1Assembler& Avm1Assembler::Long(uint8_t code, const std::vector<uint8_t>& payload)
{
    m_code.push_back(code);
    Append16(m_code, static_cast<uint16_t>(payload.size()));
    m_code.insert(m_code.end(), payload.begin(), payload.end());
    return *this;
}

Avm1Assembler& Avm1Assembler::Raw(uint8_t code, const std::vector<uint8_t>& payload)
{
    return code >= 0x80 ? Long(code, payload) : Simple(code);
}

Avm1Assembler& Avm1Assembler::Bytes(const std::vector<uint8_t>& bytes)
{
    m_code.insert(m_code.end(), bytes.begin(), bytes.end());
    return *this;
}

Avm1Assembler& Avm1Assembler::Push(uint8_t type, const std::vector<uint8_t>& value)
{
    std::vector<uint8_t> payload;
    payload.reserve(1 + value.size());
    payload.push_back(type);
    for (uint8_t b : value)
        payload.push_back(b);
    return Long(kPush, payload);
}

Avm1Assembler& Avm1Assembler::PushString(const std::string& s)
{
    return Push(kPushString, Text(s));
}

Avm1Assembler& Avm1Assembler::PushInt(int32_t v)
{
    std::vector<uint8_t> bytes;
    Append32(bytes, static_cast<uint32_t>(v));
    return Push(kPushInt, bytes);
}

Avm1Assembler& Avm1Assembler::PushFloat(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, sizeof(u));
    std::vector<uint8_t> bytes;
    Append32(bytes, u);
    return Push(kPushFloat, bytes);
}

Avm1Assembler& Avm1Assembler::PushDouble(double v)
{
    // The high 32 bits come first, each half little-endian.
    uint64_t u;
    std::memcpy(&u, &v, sizeof(u));
    std::vector<uint8_t> bytes;
    Append32(bytes, static_cast<uint32_t>(u >> 32));
    Append32(bytes, static_cast<uint32_t>(u));
    return Push(kPushDouble, bytes);
}

Avm1Assembler& Avm1Assembler::PushBool(bool v)
{
    return Push(kPushBool, {static_cast<uint8_t>(v ? 1 : 0)});
}

Avm1Assembler& Avm1Assembler::PushNull()
{
    return Push(kPushNull, {});
}

Avm1Assembler& Avm1Assembler::PushUndefined()
{
    return Push(kPushUndefined, {});
}

Avm1Assembler& Avm1Assembler::PushRegister(uint8_t reg)
{
    return Push(kPushRegister, {reg});
}

Avm1Assembler& Avm1Assembler::PushConstant(uint16_t index)
{
    if (index < 256)
        return Push(kPushConstant8, {static_cast<uint8_t>(index)});
    std::vector<uint8_t> bytes;
    Append16(bytes, index);
    return Push(kPushConstant16, bytes);
}

Avm1Assembler& Avm1Assembler::ConstantPool(const std::vector<std::string>& strings)
{
    std::vector<uint8_t> payload;
    Append16(payload, static_cast<uint16_t>(strings.size()));
    for (const std::string& s : strings)
        AppendText(payload, s);
    return Long(kConstantPool, payload);
}

Avm1Assembler& Avm1Assembler::StoreRegister(uint8_t reg)
{
    return Long(kStoreRegister, {reg});
}

Avm1Assembler& Avm1Assembler::Play()
{
    return Simple(kPlay);
}
Avm1Assembler& Avm1Assembler::Stop()
{
    return Simple(kStop);
}
Avm1Assembler& Avm1Assembler::NextFrame()
{
    return Simple(kNextFrame);
}
Avm1Assembler& Avm1Assembler::PrevFrame()
{
    return Simple(kPrevFrame);
}

Avm1Assembler& Avm1Assembler::GotoFrame(uint16_t frame)
{
    std::vector<uint8_t> payload;
    Append16(payload, frame);
    return Long(kGotoFrame, payload);
}

Avm1Assembler& Avm1Assembler::GotoLabel(const std::string& label)
{
    return Long(kGotoLabel, Text(label));
}

Avm1Assembler& Avm1Assembler::GotoFrame2(bool play, int sceneBias)
{
    std::vector<uint8_t> payload{static_cast<uint8_t>((play ? 0x01 : 0x00) | (sceneBias >= 0 ? 0x02 : 0x00))};
    if (sceneBias >= 0)
        Append16(payload, static_cast<uint16_t>(sceneBias));
    return Long(kGotoFrame2, payload);
}

Avm1Assembler& Avm1Assembler::SetTarget(const std::string& target)
{
    return Long(kSetTarget, Text(target));
}

Avm1Assembler& Avm1Assembler::SetTarget2()
{
    return Simple(kSetTarget2);
}

Avm1Assembler& Avm1Assembler::WaitForFrame(uint16_t frame, uint8_t skip)
{
    std::vector<uint8_t> payload;
    Append16(payload, frame);
    payload.push_back(skip);
    return Long(kWaitForFrame, payload);
}

Avm1Assembler& Avm1Assembler::WaitForFrame2(uint8_t skip)
{
    return Long(kWaitForFrame2, {skip});
}

Avm1Assembler& Avm1Assembler::Call()
{
    return Long(kCall, {});
}
Avm1Assembler& Avm1Assembler::GetProperty()
{
    return Simple(kGetProperty);
}
Avm1Assembler& Avm1Assembler::SetProperty()
{
    return Simple(kSetProperty);
}
Avm1Assembler& Avm1Assembler::CloneSprite()
{
    return Simple(kCloneSprite);
}
Avm1Assembler& Avm1Assembler::RemoveSprite()
{
    return Simple(kRemoveSprite);
}
Avm1Assembler& Avm1Assembler::StartDrag()
{
    return Simple(kStartDrag);
}
Avm1Assembler& Avm1Assembler::EndDrag()
{
    return Simple(kEndDrag);
}
Avm1Assembler& Avm1Assembler::TargetPath()
{
    return Simple(kTargetPath);
}
Avm1Assembler& Avm1Assembler::ToggleQuality()
{
    return Simple(kToggleQuality);
}
Avm1Assembler& Avm1Assembler::StopSounds()
{
    return Simple(kStopSounds);
}

Avm1Assembler& Avm1Assembler::GetUrl(const std::string& url, const std::string& target)
{
    std::vector<uint8_t> payload = Text(url);
    AppendText(payload, target);
    return Long(kGetUrl, payload);
}

Avm1Assembler& Avm1Assembler::FsCommand(const std::string& command, const std::string& argument)
{
    return GetUrl("FSCommand:" + command, argument);
}

Avm1Assembler& Avm1Assembler::GetUrl2(uint8_t flags)
{
    return Long(kGetUrl2, {flags});
}

Avm1Assembler& Avm1Assembler::GetVariable()
{
    return Simple(kGetVariable);
}
Avm1Assembler& Avm1Assembler::SetVariable()
{
    return Simple(kSetVariable);
}
Avm1Assembler& Avm1Assembler::DefineLocal()
{
    return Simple(kDefineLocal);
}
Avm1Assembler& Avm1Assembler::DefineLocal2()
{
    return Simple(kDefineLocal2);
}
Avm1Assembler& Avm1Assembler::Delete()
{
    return Simple(kDelete);
}
Avm1Assembler& Avm1Assembler::Delete2()
{
    return Simple(kDelete2);
}
Avm1Assembler& Avm1Assembler::GetMember()
{
    return Simple(kGetMember);
}
Avm1Assembler& Avm1Assembler::SetMember()
{
    return Simple(kSetMember);
}
Avm1Assembler& Avm1Assembler::InitArray()
{
    return Simple(kInitArray);
}
Avm1Assembler& Avm1Assembler::InitObject()
{
    return Simple(kInitObject);
}
Avm1Assembler& Avm1Assembler::NewObject()
{
    return Simple(kNewObject);
}
Avm1Assembler& Avm1Assembler::NewMethod()
{
    return Simple(kNewMethod);
}
Avm1Assembler& Avm1Assembler::Enumerate()
{
    return Simple(kEnumerate);
}
Avm1Assembler& Avm1Assembler::Enumerate2()
{
    return Simple(kEnumerate2);
}
Avm1Assembler& Avm1Assembler::InstanceOf()
{
    return Simple(kInstanceOf);
}
Avm1Assembler& Avm1Assembler::Extends()
{
    return Simple(kExtends);
}
Avm1Assembler& Avm1Assembler::CastOp()
{
    return Simple(kCastOp);
}
Avm1Assembler& Avm1Assembler::ImplementsOp()
{
    return Simple(kImplementsOp);
}
Avm1Assembler& Avm1Assembler::TypeOf()
{
    return Simple(kTypeOf);
}
Avm1Assembler& Avm1Assembler::CallFunction()
{
    return Simple(kCallFunction);
}
Avm1Assembler& Avm1Assembler::CallMethod()
{
    return Simple(kCallMethod);
}
Avm1Assembler& Avm1Assembler::Return()
{
    return Simple(kReturn);
}

Avm1Assembler& Avm1Assembler::DefineFunction(const std::string& name, const std::vector<std::string>& params,
                                             Avm1Assembler& body)
{
    const std::vector<uint8_t> code = body.TakeBody();
    std::vector<uint8_t> payload = Text(name);
    Append16(payload, static_cast<uint16_t>(params.size()));
    for (const std::string& p : params)
        AppendText(payload, p);
    Append16(payload, static_cast<uint16_t>(code.size()));
    Long(kDefineFunction, payload);
    m_code.insert(m_code.end(), code.begin(), code.end());
    return *this;
}

Avm1Assembler& Avm1Assembler::DefineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                              const std::vector<Avm1Param>& params, Avm1Assembler& body)
{
    const std::vector<uint8_t> code = body.TakeBody();
    std::vector<uint8_t> payload = Text(name);
    Append16(payload, static_cast<uint16_t>(params.size()));
    payload.push_back(registerCount);
    Append16(payload, flags);
    for (const Avm1Param& p : params)
    {
        payload.push_back(p.reg);
        AppendText(payload, p.name);
    }
    Append16(payload, static_cast<uint16_t>(code.size()));
    Long(kDefineFunction2, payload);
    m_code.insert(m_code.end(), code.begin(), code.end());
    return *this;
}

Avm1Assembler& Avm1Assembler::With(Avm1Assembler& body)
{
    const std::vector<uint8_t> code = body.TakeBody();
    std::vector<uint8_t> payload;
    Append16(payload, static_cast<uint16_t>(code.size()));
    Long(kWith, payload);
    m_code.insert(m_code.end(), code.begin(), code.end());
    return *this;
}

Avm1Assembler& Avm1Assembler::Try(Avm1Assembler& tryBody, const std::string& catchName, int catchRegister,
                                  Avm1Assembler* catchBody, Avm1Assembler* finallyBody)
{
    const std::vector<uint8_t> t = tryBody.TakeBody();
    const std::vector<uint8_t> c = catchBody ? catchBody->TakeBody() : std::vector<uint8_t>();
    const std::vector<uint8_t> f = finallyBody ? finallyBody->TakeBody() : std::vector<uint8_t>();
    const uint8_t flags = static_cast<uint8_t>((catchBody ? 0x01 : 0x00) | (finallyBody ? 0x02 : 0x00) |
                                               (catchRegister >= 0 ? 0x04 : 0x00));
    std::vector<uint8_t> payload{flags};
    Append16(payload, static_cast<uint16_t>(t.size()));
    Append16(payload, static_cast<uint16_t>(c.size()));
    Append16(payload, static_cast<uint16_t>(f.size()));
    if (catchRegister >= 0)
        payload.push_back(static_cast<uint8_t>(catchRegister));
    else
        AppendText(payload, catchName);
    Long(kTry, payload);
    m_code.insert(m_code.end(), t.begin(), t.end());
    m_code.insert(m_code.end(), c.begin(), c.end());
    m_code.insert(m_code.end(), f.begin(), f.end());
    return *this;
}

Avm1Assembler& Avm1Assembler::Throw()
{
    return Simple(kThrow);
}
Avm1Assembler& Avm1Assembler::Pop()
{
    return Simple(kPop);
}
Avm1Assembler& Avm1Assembler::PushDuplicate()
{
    return Simple(kPushDuplicate);
}
Avm1Assembler& Avm1Assembler::StackSwap()
{
    return Simple(kStackSwap);
}
Avm1Assembler& Avm1Assembler::Add()
{
    return Simple(kAdd);
}
Avm1Assembler& Avm1Assembler::Subtract()
{
    return Simple(kSubtract);
}
Avm1Assembler& Avm1Assembler::Multiply()
{
    return Simple(kMultiply);
}
Avm1Assembler& Avm1Assembler::Divide()
{
    return Simple(kDivide);
}
Avm1Assembler& Avm1Assembler::Modulo()
{
    return Simple(kModulo);
}
Avm1Assembler& Avm1Assembler::Increment()
{
    return Simple(kIncrement);
}
Avm1Assembler& Avm1Assembler::Decrement()
{
    return Simple(kDecrement);
}
Avm1Assembler& Avm1Assembler::Add2()
{
    return Simple(kAdd2);
}
Avm1Assembler& Avm1Assembler::Equals()
{
    return Simple(kEquals);
}
Avm1Assembler& Avm1Assembler::Equals2()
{
    return Simple(kEquals2);
}
Avm1Assembler& Avm1Assembler::StrictEquals()
{
    return Simple(kStrictEquals);
}
Avm1Assembler& Avm1Assembler::Less()
{
    return Simple(kLess);
}
Avm1Assembler& Avm1Assembler::Less2()
{
    return Simple(kLess2);
}
Avm1Assembler& Avm1Assembler::Greater()
{
    return Simple(kGreater);
}
Avm1Assembler& Avm1Assembler::And()
{
    return Simple(kAnd);
}
Avm1Assembler& Avm1Assembler::Or()
{
    return Simple(kOr);
}
Avm1Assembler& Avm1Assembler::Not()
{
    return Simple(kNot);
}
Avm1Assembler& Avm1Assembler::BitAnd()
{
    return Simple(kBitAnd);
}
Avm1Assembler& Avm1Assembler::BitOr()
{
    return Simple(kBitOr);
}
Avm1Assembler& Avm1Assembler::BitXor()
{
    return Simple(kBitXor);
}
Avm1Assembler& Avm1Assembler::BitLShift()
{
    return Simple(kBitLShift);
}
Avm1Assembler& Avm1Assembler::BitRShift()
{
    return Simple(kBitRShift);
}
Avm1Assembler& Avm1Assembler::BitURShift()
{
    return Simple(kBitURShift);
}
Avm1Assembler& Avm1Assembler::ToInteger()
{
    return Simple(kToInteger);
}
Avm1Assembler& Avm1Assembler::ToNumber()
{
    return Simple(kToNumber);
}
Avm1Assembler& Avm1Assembler::ToString()
{
    return Simple(kToString);
}
Avm1Assembler& Avm1Assembler::StringAdd()
{
    return Simple(kStringAdd);
}
Avm1Assembler& Avm1Assembler::StringEquals()
{
    return Simple(kStringEquals);
}
Avm1Assembler& Avm1Assembler::StringLess()
{
    return Simple(kStringLess);
}
Avm1Assembler& Avm1Assembler::StringGreater()
{
    return Simple(kStringGreater);
}
Avm1Assembler& Avm1Assembler::StringLength()
{
    return Simple(kStringLength);
}
Avm1Assembler& Avm1Assembler::StringExtract()
{
    return Simple(kStringExtract);
}
Avm1Assembler& Avm1Assembler::MBStringLength()
{
    return Simple(kMBStringLength);
}
Avm1Assembler& Avm1Assembler::MBStringExtract()
{
    return Simple(kMBStringExtract);
}
Avm1Assembler& Avm1Assembler::CharToAscii()
{
    return Simple(kCharToAscii);
}
Avm1Assembler& Avm1Assembler::AsciiToChar()
{
    return Simple(kAsciiToChar);
}
Avm1Assembler& Avm1Assembler::MBCharToAscii()
{
    return Simple(kMBCharToAscii);
}
Avm1Assembler& Avm1Assembler::MBAsciiToChar()
{
    return Simple(kMBAsciiToChar);
}
Avm1Assembler& Avm1Assembler::Trace()
{
    return Simple(kTrace);
}
Avm1Assembler& Avm1Assembler::GetTime()
{
    return Simple(kGetTime);
}
Avm1Assembler& Avm1Assembler::RandomNumber()
{
    return Simple(kRandomNumber);
}

Avm1Assembler& Avm1Assembler::Jump(const std::string& label)
{
    Long(kJump, {0, 0});
    m_fixups.push_back({m_code.size() - 2, label});
    return *this;
}

Avm1Assembler& Avm1Assembler::If(const std::string& label)
{
    Long(kIf, {0, 0});
    m_fixups.push_back({m_code.size() - 2, label});
    return *this;
}

Avm1Assembler& Avm1Assembler::Label(const std::string& label)
{
    m_labels.emplace_back(label, m_code.size());
    return *this;
}

std::vector<uint8_t> Avm1Assembler::TakeBody()
{
    for (const Fixup& f : m_fixups)
    {
        for (const auto& label : m_labels)
        {
            if (label.first != f.label)
                continue;
            // Offsets count from the start of the action after the branch.
            const int offset = static_cast<int>(label.second) - static_cast<int>(f.at + 2);
            m_code[f.at] = static_cast<uint8_t>(offset & 0xFF);
            m_code[f.at + 1] = static_cast<uint8_t>((offset >> 8) & 0xFF);
            break;
        }
    }
    m_labels.clear();
    m_fixups.clear();
    std::vector<uint8_t> code = std::move(m_code);
    m_code.clear();
    return code;
}

std::vector<uint8_t> Avm1Assembler::Take()
{
    std::vector<uint8_t> code = TakeBody();
    code.push_back(kEnd);
    return code;
}

} // namespace tools
