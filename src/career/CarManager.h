// The catalogue of cars, read at the main-menu loader from the ".ba0" archives
// of the asset folder (index = position in m_cars), with the brand lists, the
// car set-up computations (attributes, parts, specifications) and the AI tables.
#pragma once

#include "Lib3D/OverlayColor.h"
#include "career/AITables.h"
#include "career/CarDesc.h"

#include <memory>
#include <string>
#include <vector>

class ArchiveContainer;
class BaseFile;
class Sprite;
struct CarSetup;
struct ModifierGroupInfo;

class CarManager
{
public:
    // Car archive entries.
    static constexpr int kCarArchiveEntries = 14;
    static constexpr int kDescriptorEntry = 0;
    static constexpr int kAttributesEntry = 1;
    static constexpr int kTorqueEntry = 2;
    static constexpr int kCatalogueEntry = 3;
    static constexpr int kBrandLogoEntry = 4;
    static constexpr int kInteriorEntry = 5;
    static constexpr int kMenuSpriteEntry = 6;
    static constexpr int kTextEntryBase = 6; // text of language L (1..7) is entry 6 + L
    static constexpr int kTextSize = 128;    // UTF-16 characters of the name buffers, terminator included
    // Brand ids above this leave the car out of the brand lists (the lists are
    // indexed by brand id).
    static constexpr int kMaxBrandId = 4095;
    static constexpr int kCustomColor = 4096; // colour index of a custom paint
    static constexpr int kFirstCarId = 8;     // car offered first when no class is asked
    static constexpr int kMaxPart = 8;        // parts 0..8 of a group
    // Part p of a group has bits 3p (available), 3p + 1 (bought) and 3p + 2
    // (equipped) in the group's part word.
    static constexpr int kPartBits = 3;
    static constexpr int kBoughtBit = 1;
    static constexpr int kEquippedBit = 2;
    static constexpr int kModifierEffects = 7;
    static constexpr int kSoundRecordInts = 4;

    CarManager() = default;
    ~CarManager() = default;
    CarManager(const CarManager&) = delete;
    CarManager& operator=(const CarManager&) = delete;

    // Reads every car archive of the asset folder, builds the lists and reads
    // "AI.bin". An archive that cannot be opened, is too short or has an entry
    // outside the file is left out (failed check). Returns 0.
    int Init();
    // Reads a car archive (index, descriptor, sprites, texts of language 1..7)
    // into car; false (failed check) when the car is to be left out.
    static bool ReadCarArchive(BaseFile& file, CarDesc& car, int language);
    // Rebuilds the id index and the brand lists from m_cars.
    void GenerateSortedList();

    // --- look-ups (index = position in m_cars) ---
    int GetCarCount() const { return static_cast<int>(m_cars.size()); }
    // Class 0..3 of a car; -1 for an index outside the catalogue (-1 = no car).
    int GetCarClass(int index) const;
    // Index of the car with that id, -1 when none.
    int GetCarIndex(int id) const;
    // Descriptor int 5; -1 outside the catalogue.
    int GetCarAnmObject(int index) const;
    // index >= 0 and the car's class is cls.
    bool IsCarInClass(int index, int cls) const;
    void UnlockCar(int index);
    bool IsMultiPlayCarLocked(int index) const;
    // With the active profile's highest licence passed (-1 none).
    bool IsCarInLicenceRange(int index) const;
    bool IsQuickPlayCarLocked(int index) const;
    // The same with the highest licence passed given (-1 none).
    bool IsCarInLicenceRange(int index, int maxLicence) const;
    bool IsQuickPlayCarLocked(int index, int maxLicence) const;
    // Class -1: the car with id 8; else the first car of the class not
    // quick-play locked (multiplayer: offered in multiplayer). 0 when none.
    int GetFirstUnlockedCarIndex(int cls, bool multiplayer) const;
    int GetFirstUnlockedCarIndex(int cls, bool multiplayer, int maxLicence) const;
    OVERLAY_COLOR GetFirstUnlockedCarColor(int index) const;
    // Paint colour c of a car: two triplets from the packed values, then 137,
    // 171, 183. The colour index is normalised first (NormalizeColorIndex).
    OVERLAY_COLOR GetCarColor(int index, int colorIndex) const;
    // A colour index inside 0..colour count - 1 or kCustomColor stays; any other
    // becomes 0.
    int NormalizeColorIndex(int index, int colorIndex) const;
    // Bit 3 x part (available) or 3 x part + 1 (bought) of descriptor int word;
    // false for a part above 8 or a word outside the descriptor.
    bool IsCarModifierAvailable(int index, int word, int part) const;
    bool IsCarModifierBought(int index, int word, int part) const;
    // 1..10 paint colours of a car (the descriptor's count clamped); 0 outside.
    int GetCarColorCount(int index) const;
    // Engine sound set of a car: descriptor int 9, or from the engine type when
    // it is -1; -1 outside the catalogue.
    int GetCarSoundSetIndex(int index) const;

    // --- lists: arrays from Alloc, freed by the caller with Dealloc ---
    // Indices of the cars of a class (-1 = all) in array order.
    int* GetCarsByClass(int cls, int& n) const;
    // Listed cars of a brand (of the class filter's class when it is not -1);
    // sorted: by class, then descriptor int 13 modulo 100. A brand outside
    // 0..highest or without listed cars logs a failed check (null, n = 0).
    int* GetCarsByBrand(int brand, int& n, bool sorted) const;
    int* GetCarsByBrand(int brand, int& n, bool sorted, int classFilter) const;
    // The race class while a multiplayer game is set up, else -1.
    int GetCurrentClassFilter() const;
    // The brand list of the class filter (all brands for -1).
    int GetCarBrandCount() const;
    int GetCarBrandID(int position) const; // -1 outside the list
    int GetCarBrandIndex(int brandId) const;
    int GetCarBrandCount(int classFilter) const;
    int GetCarBrandID(int position, int classFilter) const;
    int GetCarBrandIndex(int brandId, int classFilter) const;
    int GetHighestBrandId() const { return m_nHighestBrand; }
    // The first listed car of a brand (the car whose logo stands for the
    // brand); -1 for a brand without listed cars or outside 0..highest.
    int GetBrandFirstCar(int brandId) const;

    // --- texts; out holds kTextSize characters (longer texts are cut) ---
    void WriteCarModelStringShort(int index, unsigned short* out, bool highlight) const;
    void WriteCarBrandModelStringShort(int index, unsigned short* out, bool highlight) const;
    // The same without highlight, through the manager's buffer, as UTF-8.
    std::string GetCarModelString(int index);
    std::string GetCarBrandModelString(int index);

    // --- resources ---
    // Reads every car's texts again in the string manager's language.
    void ReloadStrings();
    void ReloadBrandLogosAndStrings();
    void FreeBrandLogosAndStrings(); // frees the brand logos; texts stay
    // A new sprite from entry 5 (the caller owns it); null when it cannot be read.
    Sprite* GetCarInteriorSprite(int index);
    void RefreshTextures();

    // --- car set-ups (CarManagerSetup.cpp) ---
    // The car's catalogue as kGroups groups (groups = 7), or null (groups = 0)
    // when it cannot be read. The caller frees it with delete[].
    ModifierGroupInfo* GetCarModifiers(int carIndex, int& groups);
    // The 77 attributes of the set-up's car, converted, tuned when tuned is set,
    // its torque curve in a new array from Alloc (the caller's array is freed;
    // the caller frees the new one with Dealloc) and the equipped parts applied.
    // False (nothing changed) when the archive cannot be read.
    bool GetCarAttributes(CarSetup* setup, int* attributes, float* values, int** torque,
                          unsigned char& torqueCount, bool tuned);
    // The torque curve (N m at 1000 + 100 i rpm) in a new array from Alloc
    // (torque freed first). False (null, count 0) when it cannot be read.
    bool GetCarTorqueTable(int carIndex, int** torque, unsigned char& count);
    static void ConvertAttributesToFloats(const int* attributes, float* values);
    // The balance and tunings A, B and C of a set-up.
    static void ApplyTuning(const CarSetup& setup, int* attributes, float* values);
    // Reads the set-up's catalogue and applies its equipped parts.
    void ApplyCarModifiers(CarSetup* setup, int* attributes, float* values, int* torque, int torqueCount);
    // Applies the equipped parts of a catalogue of kGroups groups.
    static void ApplyModifierGroups(const CarSetup& setup, const ModifierGroupInfo* groups, int* attributes,
                                    float* values, int* torque, int torqueCount);
    // range: bits 16..31 the lower rpm, bits 0..15 the upper rpm, both 0 for
    // the whole curve; amount: change << 1 | percent flag. Entries outside the
    // curve and ranges narrower than 200 rpm change nothing.
    static void ApplyCarTorqueModifier(int range, int amount, int* torque, int count);
    static void ApplyWeightDistributionTuning(float share, float total, int tuning, float& newShare,
                                              float& newTotal);
    // Torque (lb-ft), power (hp) and top speed (km/h) of tuned attributes and a
    // modified curve; see UpdateSpecsWithModifiers.
    static void ComputeSpecs(const int* attributes, const float* values, const int* torque, int count,
                             int& maxTorque, int& maxPower, int& topSpeed);
    void UpdateSpecsWithModifiers(CarSetup* setup);
    // The seven differences of trying a part: [0] torque (lb-ft), [1]..[6]
    // percent changes (and [2] the weight change).
    void GetModifierEffects(CarSetup* from, CarSetup* to, float* effects);
    // AI profile, car, paint and equipped parts of opponent row `row`.
    void SetCarFromOpponent(int row, CarSetup& setup) const;

    // --- AI tables and engine sound sets (CarManagerAI.cpp) ---
    void InitAI();
    const float* GetAIStrategy(int i) const { return m_ai.GetStrategy(i); }
    const AIProfile* GetAIProfile(int i) const { return m_ai.GetProfile(i); }
    const AITables& GetAITables() const { return m_ai; }
    // Both record arrays (kSoundRecordInts ints per record) from Alloc; the
    // caller frees them with Dealloc. 0, or -1 (null arrays, counts 0) when the
    // set is missing or damaged or has no on-load record.
    int GetCarSoundSet(int set, int*& on, int& nOn, int*& off, int& nOff);
    static int GetCarSoundSet(BaseFile& file, int set, int*& on, int& nOn, int*& off, int& nOff);

private:
    struct ClassBrands
    {
        std::vector<int> brands;   // ascending brand ids with listed cars of the class
        std::vector<int> firstCar; // by brand id: first listed car of the class, -1
    };

    // Index inside the catalogue; false for any other.
    bool IsValid(int index) const { return index >= 0 && index < GetCarCount(); }
    // Reads one archive into car; false when it is to be left out.
    bool LoadCar(const char* name, CarDesc& car);
    // Opens a car's archive and reads its index; null (failed check) on failure.
    BaseFile* OpenCarArchive(int index, ArchiveContainer& container);
    bool LoadTexts(CarDesc& car);
    bool LoadSprite(int index, int entry, std::unique_ptr<Sprite>& sprite);
    // Brand in 0..kMaxBrandId and class in 0..3: the car may enter the lists.
    static bool HasListableBrandAndClass(const CarDesc& car);
    const std::vector<int>& BrandList(int classFilter) const;
    // name of the car (brand and model when both) into out (kTextSize characters).
    void WriteName(int index, unsigned short* out, bool withBrand, bool highlight) const;

public:
    std::vector<CarDesc> m_cars; // in the order of the folder listing; read directly by other code

private:
    std::vector<int> m_carsById;        // car indices by ascending car id
    int m_nHighestBrand = -1;           // largest brand id (0..kMaxBrandId, valid class) of any car, -1 none
    std::vector<int> m_carsPerBrand;    // by brand id: listed cars
    std::vector<int> m_brands;          // ascending brand ids with listed cars
    std::vector<int> m_firstCarOfBrand; // by brand id: first listed car, -1
    ClassBrands m_classBrands[CarDesc::kClasses];
    unsigned short m_text[kTextSize] = {}; // name buffer of GetCarModelString and the like
    AITables m_ai;
};

// Created by the main-menu loader, destroyed by Game::FreeAppData.
extern CarManager* g_pCarManager;
