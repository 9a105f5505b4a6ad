// The car set-up computations of the car manager: attributes, tuning, parts,
// torque curve and the specifications shown in the menus.
#include "Lib3D/MathConstants.h"
#include "app/AppLog.h"
#include "career/ArchiveContainer.h"
#include "career/CarManager.h"
#include "career/CarSettings.h"
#include "career/CarSetup.h"
#include "career/ModifierInfo.h"
#include "game/BaseFile.h"
#include "game/Memory.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace
{
constexpr float kDegreesPerTurn = 360.f;
constexpr float kLbFtPerNm = 0.7375621f;
constexpr float kHpTorqueRpm = 5252.f; // hp = lb-ft x rpm / 5252
constexpr float kSecondsPerMinute = 60.f;
constexpr float kKmhPerMs = 3.6f;
constexpr float kDriveForceScale = 1400.f; // drive term of the top-speed balance
constexpr float kDragScale = 42.f;         // drag term of the top-speed balance
constexpr float kTopRangeFalloff = 0.95f;  // change at the edge of a ranged torque effect
constexpr int kFixedPointOne = 4096;
constexpr int kPercent = 100;
constexpr int kCurveStartRpm = 1000;
constexpr int kCurveStepRpm = 100;
constexpr float kSettingMax = 100.f; // attribute 34 is a 0..100 setting

// Attributes the set-up computations use.
constexpr int kAttrWeightShare = 6;
constexpr int kAttrWeightTotal = 8;
constexpr int kAttrResistance = 9;
constexpr int kAttrResistanceA = 13;
constexpr int kAttrResistanceB = 14;
constexpr int kAttrAngle = 19; // degrees in the file, radians after conversion
constexpr int kAttrSetting = 34;
constexpr int kAttrMaxRpm = 57;
constexpr int kAttrDriveFactor = 60;
constexpr int kAttrTopGear = 61;
constexpr int kAttrFirstGearRatio = 62;
constexpr int kAttrFinalRatio = 70;
constexpr int kAttrWheelRadius = 71;
constexpr int kAttrInertia = 72;
// Attributes compared by GetModifierEffects.
constexpr int kAttrGrip1 = 22;
constexpr int kAttrGrip2 = 23;
constexpr int kAttrBrake = 7;
constexpr int kAttrHandling = 33;

// Truncates towards zero like a cast, saturating at the int range (0 for NaN),
// so damaged car data cannot overflow.
int ToInt(double v)
{
    // NaN is the one value that differs from itself. It has to be caught first, because both range
    // tests below are false for it and the cast would then be undefined.
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (v <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int>(v);
}

int AddSaturated(int a, double b)
{
    // b is truncated before the addition, so 10 and -2.7 give 10 - 2 = 8, not 7. The sum is formed
    // in double and therefore cannot overflow before ToInt limits it.
    return ToInt(static_cast<double>(a) + ToInt(b));
}

int CurveMax(const int* torque, int count)
{
    // Starting at 0 makes an empty curve, such as one that could not be read, count as a peak of
    // 0.
    int best = 0;
    for (int i = 0; i < count; ++i)
        best = std::max(best, torque[i]);
    return best;
}

float Percent(const float* from, const float* to, int i)
{
    // A change from 200 to 210 gives 5. A zero base has no percentage, so it reports 0 instead of
    // dividing by zero.
    return from[i] != 0.f ? (to[i] - from[i]) * kPercent / from[i] : 0.f;
}

// The full change of a torque effect on one entry.
int FullChange(int e, int a, bool percent)
{
    if (!percent)
        return a;
    // Multiplied in 64 bits before dividing, so large entries do not overflow and the fraction is
    // cut once: 5 percent of 155 is 775 / 100 = 7.
    return ToInt(static_cast<double>(static_cast<int64_t>(e) * a / kPercent));
}
} // namespace

ModifierGroupInfo* CarManager::GetCarModifiers(int carIndex, int& groups)
{
    groups = 0;
    ArchiveContainer container;
    BaseFile* file = OpenCarArchive(carIndex, container);
    if (!file)
        return nullptr;
    // The nothrow form turns a failed allocation into null, which the && chain below tests before
    // it reads into the array.
    ModifierGroupInfo* catalogue = new (std::nothrow) ModifierGroupInfo[ModifierGroupInfo::kGroups];
    bool ok = catalogue && container.SeekToEntry(*file, kCatalogueEntry) &&
              ModifierGroupInfo::ReadCatalogue(*file, catalogue);
    BaseFile::Close(file);
    if (!ok)
    {
        delete[] catalogue;
        return nullptr;
    }
    groups = ModifierGroupInfo::kGroups;
    return catalogue;
}

void CarManager::ConvertAttributesToFloats(const int* attributes, float* values)
{
    for (int i = 0; i < CarSettings::kAttributeCount; ++i)
    {
        const int a = attributes[i];
        // A fixed-point attribute holds 4096ths: 6144 becomes 2048 / 4096 + 1 = 1.5, and -6144
        // becomes -1.5 because remainder and quotient share the sign. An attribute of any further
        // type leaves values[i] as the caller passed it.
        if (CarSettings::ATTRIB_TYPES[i] == CarSettings::kTypePlain)
            values[i] = static_cast<float>(a);
        else if (CarSettings::ATTRIB_TYPES[i] == CarSettings::kTypeFixed)
            values[i] = static_cast<float>(a % kFixedPointOne) / kFixedPointOne +
                        static_cast<float>(a / kFixedPointOne);
    }
    // Has to follow the loop, since it rescales the value just converted: 90 becomes about 1.571.
    // The entry in attributes stays in degrees.
    values[kAttrAngle] = values[kAttrAngle] * kTwoPi / kDegreesPerTurn;
}

// Shifts the share by tuning percent points, then raises both halves equally until neither is
// lighter than before. With share 0.5, total 1000 and tuning 5, the halves go from 500/500 to
// 550/450; the rear lacks 50, so both gain 50, giving 600/500. newShare is 0.55 and newTotal 1100.
void CarManager::ApplyWeightDistributionTuning(float share, float total, int tuning, float& newShare,
                                               float& newTotal)
{
    const float front = share * total;
    const float rear = total - front;
    newShare = std::clamp(share + static_cast<float>(tuning) / kPercent, 0.f, 1.f);
    float newFront = newShare * total;
    float newRear = total - newFront;
    // With a positive total, at most one of these two corrections applies, because a shift takes
    // weight from one half and gives it to the other.
    if (newFront < front)
    {
        const float grow = front - newFront;
        newFront += grow;
        newRear += grow;
    }
    if (newRear < rear)
    {
        const float grow = rear - newRear;
        newFront += grow;
        newRear += grow;
    }
    newTotal = newFront + newRear;
}

void CarManager::ApplyTuning(const CarSetup& setup, int* attributes, float* values)
{
    // The neutral settings differ: 0 for the balance and tuning C, 100 for tunings A and B. A
    // neutral setting skips its block and leaves the file's values exactly as converted.
    if (setup.m_nBalanceTuning != 0)
    {
        float share = 0.f;
        float total = 0.f;
        ApplyWeightDistributionTuning(values[kAttrWeightShare], values[kAttrWeightTotal],
                                      setup.m_nBalanceTuning, share, total);
        values[kAttrWeightShare] = share;
        values[kAttrWeightTotal] = total;
        // Keeps the fixed-point copy in step with the new share: 0.55 x 4096 is stored as 2252.
        attributes[kAttrWeightShare] = ToInt(share * kFixedPointOne);
    }
    if (setup.m_nTuningA != kPercent)
        values[kAttrResistanceA] = values[kAttrResistanceA] * setup.m_nTuningA / kPercent;
    if (setup.m_nTuningB != kPercent)
        values[kAttrResistanceB] = values[kAttrResistanceB] * setup.m_nTuningB / kPercent;
    if (setup.m_nTuningC != 0)
    {
        // Tuning C counts in hundredths, so 25 adds 0.25 to the setting before the limits 0 and
        // 100 apply.
        values[kAttrSetting] = std::clamp(
            values[kAttrSetting] + static_cast<float>(setup.m_nTuningC) / kPercent, 0.f, kSettingMax);
        attributes[kAttrSetting] = ToInt(values[kAttrSetting] * kFixedPointOne);
    }
}

bool CarManager::GetCarTorqueTable(int carIndex, int** torque, unsigned char& count)
{
    // *torque must be null or an array from Alloc, because it is released before the archive is
    // even opened. A caller must not keep another pointer to the old curve.
    Dealloc(*torque);
    *torque = nullptr;
    count = 0;
    ArchiveContainer container;
    BaseFile* file = OpenCarArchive(carIndex, container);
    if (!file)
        return false;
    container.SeekToEntry(*file, kTorqueEntry);
    // The entry starts with a one-byte count, so a curve has at most 255 entries and n fits the
    // unsigned char returned in count.
    const int n = file->readUChar() & 0xFF;
    // An empty curve still gets room for one int, so that null can be read as a failed allocation
    // below.
    int* curve = static_cast<int*>(Alloc((n > 0 ? n : 1) * sizeof(int)));
    for (int i = 0; curve && i < n; ++i)
        curve[i] = file->readInt();
    // Short reads are tested once after the loop; a curve that is cut off is dropped whole and
    // never handed out in part.
    const bool ok = curve && !file->HasShortRead();
    BaseFile::Close(file);
    if (!ok)
    {
        Dealloc(curve);
        return false;
    }
    *torque = curve;
    count = static_cast<unsigned char>(n);
    return true;
}

bool CarManager::GetCarAttributes(CarSetup* setup, int* attributes, float* values, int** torque,
                                  unsigned char& torqueCount, bool tuned)
{
    if (!setup || !attributes || !values || !torque)
    {
        LogFailedCheck();
        return false;
    }
    ArchiveContainer container;
    BaseFile* file = OpenCarArchive(setup->m_nCarIndex, container);
    if (!file)
        return false;
    container.SeekToEntry(*file, kAttributesEntry);
    // The attribute ints start one byte into the entry; without this skip they would all be read
    // misaligned.
    file->skip(1);
    // Read into a local array first, so that a file cut short leaves the caller's attributes and
    // values as they were.
    int read[CarSettings::kAttributeCount];
    for (int& a : read)
        a = file->readInt();
    const bool ok = !file->HasShortRead();
    BaseFile::Close(file);
    if (!ok)
    {
        LogFailedCheck();
        return false;
    }
    std::copy(read, read + CarSettings::kAttributeCount, attributes);
    // The order is convert, tune, then apply parts, and it affects the result: a value of 2 tuned
    // to 110 percent and then raised by a part's 1 gives 3.2, whereas adding first would give 3.3.
    ConvertAttributesToFloats(attributes, values);
    if (tuned)
        ApplyTuning(*setup, attributes, values);
    // The result is not tested: without a readable curve *torque is null and the count 0, the
    // parts' torque effects are skipped, and the attributes are still delivered.
    GetCarTorqueTable(setup->m_nCarIndex, torque, torqueCount);
    ApplyCarModifiers(setup, attributes, values, *torque, torqueCount);
    return true;
}

void CarManager::ApplyCarModifiers(CarSetup* setup, int* attributes, float* values, int* torque,
                                   int torqueCount)
{
    if (!setup)
        return;
    int groups = 0;
    ModifierGroupInfo* catalogue = GetCarModifiers(setup->m_nCarIndex, groups);
    // Without a catalogue the attributes and the curve stay as they are, with no parts applied.
    if (!catalogue)
        return;
    ApplyModifierGroups(*setup, catalogue, attributes, values, torque, torqueCount);
    delete[] catalogue;
}

// Parts act in group order, then part order, then effect order, each on the result of the previous
// one. Two effects of +10 percent on a plain 100 give 110 and then 121, and an effect that sets a
// value discards what earlier ones added to it.
void CarManager::ApplyModifierGroups(const CarSetup& setup, const ModifierGroupInfo* groups, int* attributes,
                                     float* values, int* torque, int torqueCount)
{
    for (int g = 0; g < ModifierGroupInfo::kGroups; ++g)
    {
        const ModifierGroupInfo& group = groups[g];
        // The count is capped so that the loop stays inside the m_parts array.
        const int parts = std::min(group.GetPartCount(), ModifierGroupInfo::kMaxParts);
        for (int p = 0; p < parts; ++p)
        {
            // Part 2 is equipped when bit 3 x 2 + 2 = 8 is set. The word is shifted as unsigned,
            // so a set top bit is not smeared downwards.
            if (!((static_cast<uint32_t>(setup.m_partWords[g]) >> (kPartBits * p + kEquippedBit)) & 1))
                continue;
            for (const ModifierEffect& effect : group.m_parts[p].m_effects)
            {
                const int a = effect.m_nAttribute;
                // For a torque effect m_nKind holds the packed rpm range and m_fValue the packed
                // amount, so it must be dealt with before m_nKind is read as a kind of change.
                if (a == ModifierEffect::kTorqueCurve)
                {
                    if (torque)
                        ApplyCarTorqueModifier(effect.m_nKind, ToInt(effect.m_fValue), torque, torqueCount);
                    continue;
                }
                if (a >= CarSettings::kAttributeCount)
                    continue;
                // Kind 0 adds, kind 1 replaces, and other kinds change by percent: -10 turns 1500
                // into 1350. Plain attributes are computed as ints and copied to values.
                // Fixed-point ones change in values alone, so after this step values is the array
                // to read for them.
                if (CarSettings::ATTRIB_TYPES[a] == CarSettings::kTypePlain)
                {
                    if (effect.m_nKind == 0)
                        attributes[a] = AddSaturated(attributes[a], effect.m_fValue);
                    else if (effect.m_nKind == 1)
                        attributes[a] = ToInt(effect.m_fValue);
                    else
                        attributes[a] =
                            AddSaturated(attributes[a], attributes[a] * effect.m_fValue / kPercent);
                    values[a] = static_cast<float>(attributes[a]);
                }
                else if (CarSettings::ATTRIB_TYPES[a] == CarSettings::kTypeFixed)
                {
                    if (effect.m_nKind == 0)
                        values[a] += effect.m_fValue;
                    else if (effect.m_nKind == 1)
                        values[a] = effect.m_fValue;
                    else
                        values[a] += effect.m_fValue / kPercent * values[a];
                }
            }
        }
    }
}

void CarManager::ApplyCarTorqueModifier(int range, int amount, int* torque, int count)
{
    if (!torque || count <= 0)
        return;
    // The lowest bit is the percent flag and the rest is the signed change: 21 means +10 percent,
    // -19 means -10 percent and 20 means +10 N m.
    const int a = amount >> 1;
    const bool percent = (amount & 1) != 0;
    // Shifted as unsigned, so that a lower rpm of 32768 or more does not come out negative.
    const int low = static_cast<int>(static_cast<uint32_t>(range) >> 16);
    const int high = range & 0xFFFF;
    if (low == 0 && high == 0)
    {
        for (int i = 0; i < count; ++i)
            torque[i] = AddSaturated(torque[i], FullChange(torque[i], a, percent));
        return;
    }
    const int c = low / kPercent;
    // Half the width of the range in curve steps: 3000 to 5000 rpm gives (50 - 30) / 2 = 10. The
    // test below also keeps a zero w away from the division that follows.
    const int w = (high / kPercent - c) / 2;
    if (w < 1)
        return; // a range narrower than one step of the curve changes nothing
    // The change fades linearly away from the centre. With w = 10 a step is 0.095, so the
    // neighbours get 0.905 of it and the outermost entries, at j = 9, get 0.145. For +10 percent
    // on entries of 300, the centre gains 30 and its neighbours 27.
    const float step = kTopRangeFalloff / w;
    const int centre = c - 1 + w;
    if (centre >= 0 && centre < count)
        torque[centre] = AddSaturated(torque[centre], FullChange(torque[centre], a, percent));
    for (int j = 1; j < w; ++j)
    {
        const float f = 1.f - j * step;
        // The two mirrored entries are checked separately, because a range may run past one end of
        // the curve and still change entries on the other side.
        for (const int k : {centre + j, centre - j})
        {
            if (k < 0 || k >= count)
                continue;
            if (percent)
                torque[k] = AddSaturated(torque[k], torque[k] * (a * f / kPercent));
            else
                torque[k] = AddSaturated(torque[k], a * f);
        }
    }
}

void CarManager::ComputeSpecs(const int* attributes, const float* values, const int* torque, int count,
                              int& maxTorque, int& maxPower, int& topSpeed)
{
    maxTorque = -1;
    maxPower = -1;
    topSpeed = -1;
    // The top gear picks its ratio from the attributes starting at 62, so 5 reads attribute 67.
    // The sum is 64-bit and range-checked because the gear comes from the file; outside the table
    // the ratio is 0, which leaves the top speed at -1.
    const int64_t gear = static_cast<int64_t>(kAttrFirstGearRatio) + attributes[kAttrTopGear];
    const float ratio =
        gear >= kAttrFirstGearRatio && gear < CarSettings::kAttributeCount ? values[gear] : 0.f;
    const float k = values[kAttrFinalRatio] * ratio * values[kAttrDriveFactor];
    const float wheelTurn = values[kAttrWheelRadius] * kTwoPi;
    // Engine rpm per m/s of road speed. With a radius of 0.3, a final ratio of 4 and a gear ratio
    // of 1 this is 240 / 1.885 = 127.3, so 6000 rpm is 47.1 m/s, or 169 km/h once truncated.
    const float g = wheelTurn != 0.f ? values[kAttrFinalRatio] * ratio * kSecondsPerMinute / wheelTurn : 0.f;
    const float m = values[kAttrWheelRadius] * values[kAttrWheelRadius] * values[kAttrInertia];
    const float drag = values[kAttrResistance] + values[kAttrResistanceA] + values[kAttrResistanceB];
    bool topSpeedOpen = true;
    // Entry i belongs to 1000 + 100 i rpm. Entries above the maximum rpm are left out of all three
    // results, and a curve that ends earlier stops the loop.
    for (int rpm = kCurveStartRpm, i = 0; rpm <= attributes[kAttrMaxRpm] && i < count;
         rpm += kCurveStepRpm, ++i)
    {
        const int t = torque[i];
        maxTorque = std::max(maxTorque, t);
        // Torque stays in N m during the loop and is converted here for the power: 400 N m at 5000
        // rpm is 295 lb-ft, which gives 280 hp.
        maxPower = std::max(maxPower, ToInt(t * kLbFtPerNm * rpm / kHpTorqueRpm));
        if (!topSpeedOpen)
            continue;
        const float v = g != 0.f ? rpm / g : 0.f;
        const float drive = m != 0.f ? k * t / m * kDriveForceScale : 0.f;
        // The top speed is that of the last entry whose drive still beats the drag, which grows
        // with the square of the speed. The first entry that fails ends the search for good, even
        // if torque rises again later, while torque and power go on being collected.
        if (drive > kDragScale * v * v * drag)
            topSpeed = ToInt(v * kKmhPerMs);
        else
            topSpeedOpen = false;
    }
    maxTorque = ToInt(maxTorque * kLbFtPerNm);
}

void CarManager::UpdateSpecsWithModifiers(CarSetup* setup)
{
    if (!setup)
        return;
    // Set before the read, so that a car whose attributes cannot be read shows -1 rather than the
    // figures of an earlier set-up.
    setup->m_nTorque = -1;
    setup->m_nPower = -1;
    setup->m_nTopSpeed = -1;
    int attributes[CarSettings::kAttributeCount] = {};
    float values[CarSettings::kAttributeCount] = {};
    int* torque = nullptr;
    unsigned char count = 0;
    if (GetCarAttributes(setup, attributes, values, &torque, count, true))
        ComputeSpecs(attributes, values, torque, count, setup->m_nTorque, setup->m_nPower,
                     setup->m_nTopSpeed);
    Dealloc(torque);
}

void CarManager::GetModifierEffects(CarSetup* from, CarSetup* to, float* effects)
{
    if (!from || !to || !effects)
    {
        LogFailedCheck();
        return;
    }
    // The arrays start at zero, so if the from car cannot be read, the percentages come out as 0
    // through the zero test in Percent.
    int attrFrom[CarSettings::kAttributeCount] = {};
    int attrTo[CarSettings::kAttributeCount] = {};
    float fromValues[CarSettings::kAttributeCount] = {};
    float toValues[CarSettings::kAttributeCount] = {};
    int* curveFrom = nullptr;
    int* curveTo = nullptr;
    unsigned char countFrom = 0;
    unsigned char countTo = 0;
    // Both sides are read untuned, so the tunings stored in the two set-ups do not enter the
    // differences.
    GetCarAttributes(from, attrFrom, fromValues, &curveFrom, countFrom, false);
    GetCarAttributes(to, attrTo, toValues, &curveTo, countTo, false);
    // Compares the two peaks, wherever they lie: 400 against 420 N m gives 14.75 lb-ft, but a part
    // that lifts the curve below its peak and leaves the peak alone gives 0.
    effects[0] = (CurveMax(curveTo, countTo) - CurveMax(curveFrom, countFrom)) * kLbFtPerNm;
    // The larger signed change wins, so -5 and 0 percent are reported as 0.
    effects[1] =
        std::max(Percent(fromValues, toValues, kAttrGrip1), Percent(fromValues, toValues, kAttrGrip2));
    effects[2] = toValues[kAttrWeightTotal] - fromValues[kAttrWeightTotal];
    effects[3] = Percent(fromValues, toValues, kAttrBrake);
    effects[4] = Percent(fromValues, toValues, kAttrHandling);
    effects[5] = std::max(Percent(fromValues, toValues, kAttrResistanceA),
                          Percent(fromValues, toValues, kAttrResistanceB));
    effects[6] = Percent(fromValues, toValues, kAttrResistance);
    Dealloc(curveFrom);
    Dealloc(curveTo);
}

void CarManager::SetCarFromOpponent(int row, CarSetup& setup) const
{
    const OpponentRow* opponent = m_ai.GetOpponentRow(row);
    if (!opponent)
        return;
    setup.m_nAIProfile = opponent->m_nAIProfile;
    setup.m_nCarIndex = opponent->m_nCarIndex;
    // Normalising needs a catalogue car for its colour count; for an index outside the catalogue
    // the row's paint is taken over as it is.
    setup.m_nColorIndex = IsValid(opponent->m_nCarIndex)
                              ? NormalizeColorIndex(opponent->m_nCarIndex, opponent->m_nColorIndex)
                              : opponent->m_nColorIndex;
    for (const int entry : opponent->m_parts)
    {
        // The high 16 bits name the descriptor word and the low 16 bits the part. Subtracting
        // kFirstPartWord turns the word into a group index, so part 2 in the first part word sets
        // bit 8 of m_partWords[0].
        const int word = (entry >> 16) - CarDesc::kFirstPartWord;
        const int part = entry & 0xFFFF;
        // Entries that fit no group or part are passed over; the limit of 8 keeps the highest bit
        // at 3 x 8 + 2 = 26, inside the word.
        if (word < 0 || word >= kPartGroups || part > kMaxPart)
            continue;
        // Bits are only added: parts already equipped in setup stay equipped, so a caller that
        // wants just the row's parts has to pass cleared part words. The available and bought bits
        // are not touched.
        setup.m_partWords[word] |= 1 << (kPartBits * part + kEquippedBit);
    }
}
