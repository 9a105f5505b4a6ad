#include "career/CarManager.h"

#include "Lib3D/Sprite.h"
#include "app/AppLog.h"
#include "career/ArchiveContainer.h"
#include "career/CarSetup.h"
#include "career/ProfileManager.h"
#include "career/StringPack.h"
#include "career/str_utils.h"
#include "game/BaseFile.h"
#include "game/Game.h"
#include "game/Memory.h"
#include "game/ResourceFileList.h"

#include <cstring>
#include <new>

CarManager* g_pCarManager = nullptr;

namespace
{
constexpr const char* kCarArchivePattern = ".ba0";
constexpr int kSortKeyModulo = 100;
constexpr unsigned kDescriptorBytes = 1 + CarDesc::kDescriptorInts * 4; // a skipped byte, then the ints
constexpr const char* kModelFormat = "%s";
constexpr const char* kModelHighlightFormat = "<font color=\"#FF9900\">\n%s</font>";
constexpr const char* kBrandModelFormat = "%s %s";
constexpr const char* kBrandModelHighlightFormat = "<font color=\"#FF9900\">\n%s %s</font>";
constexpr int kMaxUtf8Bytes = 3;       // UTF-8 bytes of one UTF-16 character
constexpr int kFirstSpriteArchive = 0; // archive index handed to the sprite loader

// The active profile's highest licence passed, -1 when none (or no profile).
int ActiveProfileMaxLicence()
{
    return g_pProfileManager ? g_pProfileManager->GetMaxLicensePassed() : -1;
}

int* AllocInts(const std::vector<int>& values)
{
    int* out = static_cast<int*>(Alloc(values.size() * sizeof(int)));
    if (out && !values.empty())
        std::memcpy(out, values.data(), values.size() * sizeof(int));
    return out;
}

std::string ToUtf8(const unsigned short* text)
{
    char utf8[CarManager::kTextSize * kMaxUtf8Bytes];
    str_utils::ConvertUnicodeToUTF8(utf8, text, static_cast<int>(sizeof(utf8)));
    return utf8;
}

void SetTriplet(unsigned char* rgb, int packed)
{
    rgb[0] = static_cast<unsigned char>((packed >> 16) & 0xFF);
    rgb[1] = static_cast<unsigned char>((packed >> 8) & 0xFF);
    rgb[2] = static_cast<unsigned char>(packed & 0xFF);
}
} // namespace

// --- loading ---

int CarManager::Init()
{
    m_cars.clear();
    int count = 0;
    char** names = GetResourceFileList(kCarArchivePattern, count);
    m_cars.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
    {
        CarDesc car;
        if (LoadCar(names[i], car))
            m_cars.push_back(std::move(car));
        Dealloc(names[i]);
    }
    Dealloc(names);
    GenerateSortedList();
    InitAI();
    return 0;
}

BaseFile* CarManager::OpenCarArchive(int index, ArchiveContainer& container)
{
    if (!IsValid(index))
    {
        LogFailedCheck();
        return nullptr;
    }
    BaseFile* file = OpenAssetFile(m_cars[index].m_fileName.c_str());
    if (!file)
        return nullptr;
    if (!container.ReadIndex(*file, kCarArchiveEntries))
    {
        BaseFile::Close(file);
        return nullptr;
    }
    if (container.Count() != kCarArchiveEntries)
        LogFailedCheck();
    return file;
}

bool CarManager::LoadCar(const char* name, CarDesc& car)
{
    car.m_fileName = name;
    BaseFile* file = OpenAssetFile(name);
    if (!file)
    {
        LogFailedCheck();
        return false;
    }
    const bool ok = ReadCarArchive(*file, car, CurrentTextLanguage());
    BaseFile::Close(file);
    return ok;
}

bool CarManager::ReadCarArchive(BaseFile& file, CarDesc& car, int language)
{
    ArchiveContainer container;
    if (!container.ReadIndex(file, kCarArchiveEntries))
        return false;
    if (container.Count() != kCarArchiveEntries)
        LogFailedCheck();

    container.SeekToEntry(file, kDescriptorEntry);
    file.skip(1);
    for (int32_t& v : car.m_desc)
        v = file.readInt();
    if (file.HasShortRead() || container.EntrySize(kDescriptorEntry) < kDescriptorBytes)
    {
        LogFailedCheck();
        return false;
    }
    int& colors = car.m_desc[CarDesc::kColorCount];
    colors = colors < 1 ? 1 : (colors > CarDesc::kMaxColors ? CarDesc::kMaxColors : colors);

    auto loadSprite = [&](int entry, std::unique_ptr<Sprite>& sprite)
    {
        sprite.reset(new (std::nothrow) Sprite());
        if (sprite && !LoadArchiveSprite(file, container, entry, *sprite, kFirstSpriteArchive))
            sprite.reset();
    };
    loadSprite(kBrandLogoEntry, car.m_pBrandLogo);
    loadSprite(kMenuSpriteEntry, car.m_pMenuSprite);

    car.m_pTexts.reset(new (std::nothrow) StringPack());
    if (car.m_pTexts)
        ReadArchiveText(file, container, ArchiveTextEntry(kTextEntryBase, language), *car.m_pTexts);
    return true;
}

bool CarManager::LoadTexts(CarDesc& car)
{
    BaseFile* file = OpenAssetFile(car.m_fileName.c_str());
    if (!file)
        return false;
    ArchiveContainer container;
    bool ok = container.ReadIndex(*file, kCarArchiveEntries);
    if (ok)
    {
        if (!car.m_pTexts)
            car.m_pTexts.reset(new (std::nothrow) StringPack());
        ok = car.m_pTexts &&
             ReadArchiveText(*file, container, ArchiveTextEntry(kTextEntryBase, CurrentTextLanguage()),
                             *car.m_pTexts);
    }
    BaseFile::Close(file);
    return ok;
}

bool CarManager::LoadSprite(int index, int entry, std::unique_ptr<Sprite>& sprite)
{
    ArchiveContainer container;
    BaseFile* file = OpenCarArchive(index, container);
    if (!file)
        return false;
    std::unique_ptr<Sprite> loaded(new (std::nothrow) Sprite());
    const bool ok = loaded && LoadArchiveSprite(*file, container, entry, *loaded, kFirstSpriteArchive);
    BaseFile::Close(file);
    if (ok)
        sprite = std::move(loaded);
    return ok;
}

bool CarManager::HasListableBrandAndClass(const CarDesc& car)
{
    const int brand = car.GetBrand();
    const int cls = car.GetClass();
    return brand >= 0 && brand <= kMaxBrandId && cls >= 0 && cls < CarDesc::kClasses;
}

void CarManager::GenerateSortedList()
{
    const int count = GetCarCount();
    m_carsById.resize(count);
    for (int i = 0; i < count; ++i)
        m_carsById[i] = i;
    for (bool swapped = true; swapped;)
    {
        swapped = false;
        for (int i = 0; i + 1 < count; ++i)
        {
            if (m_cars[m_carsById[i]].m_desc[CarDesc::kCarId] >
                m_cars[m_carsById[i + 1]].m_desc[CarDesc::kCarId])
            {
                std::swap(m_carsById[i], m_carsById[i + 1]);
                swapped = true;
            }
        }
    }

    m_nHighestBrand = -1;
    for (const CarDesc& car : m_cars)
        if (HasListableBrandAndClass(car) && car.GetBrand() > m_nHighestBrand)
            m_nHighestBrand = car.GetBrand();
    const int brandSlots = m_nHighestBrand + 1;
    m_carsPerBrand.assign(brandSlots, 0);
    m_firstCarOfBrand.assign(brandSlots, -1);
    m_brands.clear();
    for (ClassBrands& cls : m_classBrands)
    {
        cls.brands.clear();
        cls.firstCar.assign(brandSlots, -1);
    }
    for (int i = 0; i < count; ++i)
    {
        const CarDesc& car = m_cars[i];
        if (car.m_desc[CarDesc::kListed] == 0)
            continue;
        if (!HasListableBrandAndClass(car))
        {
            LogFailedCheck();
            continue;
        }
        const int brand = car.GetBrand();
        ++m_carsPerBrand[brand];
        if (m_firstCarOfBrand[brand] < 0)
            m_firstCarOfBrand[brand] = i;
        ClassBrands& cls = m_classBrands[car.GetClass()];
        if (cls.firstCar[brand] < 0)
            cls.firstCar[brand] = i;
    }
    for (int brand = 0; brand < brandSlots; ++brand)
    {
        if (m_firstCarOfBrand[brand] >= 0)
            m_brands.push_back(brand);
        for (ClassBrands& cls : m_classBrands)
            if (cls.firstCar[brand] >= 0)
                cls.brands.push_back(brand);
    }
}

// --- look-ups ---

int CarManager::GetCarClass(int index) const
{
    if (!IsValid(index))
        return -1;
    return m_cars[index].m_desc[CarDesc::kClass];
}

int CarManager::GetCarIndex(int id) const
{
    int lo = 0;
    int hi = static_cast<int>(m_carsById.size()) - 1;
    while (lo <= hi)
    {
        const int mid = lo + (hi - lo) / 2;
        const int car = m_carsById[mid];
        const int midId = m_cars[car].m_desc[CarDesc::kCarId];
        if (midId == id)
            return car;
        if (midId < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

int CarManager::GetCarAnmObject(int index) const
{
    return IsValid(index) ? m_cars[index].m_desc[CarDesc::kObjectId] : -1;
}

bool CarManager::IsCarInClass(int index, int cls) const
{
    return IsValid(index) && m_cars[index].m_desc[CarDesc::kClass] == cls;
}

void CarManager::UnlockCar(int index)
{
    if (IsValid(index))
        m_cars[index].m_desc[CarDesc::kUnlocked] = 1;
}

bool CarManager::IsMultiPlayCarLocked(int index) const
{
    return !IsValid(index) || m_cars[index].m_desc[CarDesc::kMultiplayer] == 0;
}

bool CarManager::IsCarInLicenceRange(int index) const
{
    return IsCarInLicenceRange(index, ActiveProfileMaxLicence());
}

bool CarManager::IsQuickPlayCarLocked(int index) const
{
    return IsQuickPlayCarLocked(index, ActiveProfileMaxLicence());
}

bool CarManager::IsCarInLicenceRange(int index, int maxLicence) const
{
    return IsValid(index) && maxLicence >= m_cars[index].GetClass();
}

bool CarManager::IsQuickPlayCarLocked(int index, int maxLicence) const
{
    if (!IsValid(index))
        return true;
    return maxLicence < m_cars[index].GetClass() && m_cars[index].m_desc[CarDesc::kUnlocked] == 0;
}

int CarManager::GetFirstUnlockedCarIndex(int cls, bool multiplayer) const
{
    return GetFirstUnlockedCarIndex(cls, multiplayer, ActiveProfileMaxLicence());
}

int CarManager::GetFirstUnlockedCarIndex(int cls, bool multiplayer, int maxLicence) const
{
    for (int i = 0; i < GetCarCount(); ++i)
    {
        const CarDesc& car = m_cars[i];
        if (cls == -1)
        {
            if (car.m_desc[CarDesc::kCarId] == kFirstCarId &&
                (!multiplayer || car.m_desc[CarDesc::kMultiplayer] > 0))
                return i;
        }
        else if (car.GetClass() == cls && (!multiplayer || car.m_desc[CarDesc::kMultiplayer] != 0) &&
                 !IsQuickPlayCarLocked(i, maxLicence))
        {
            return i;
        }
    }
    return 0;
}

int CarManager::GetCarColorCount(int index) const
{
    return IsValid(index) ? m_cars[index].m_desc[CarDesc::kColorCount] : 0;
}

int CarManager::NormalizeColorIndex(int index, int colorIndex) const
{
    if (colorIndex == kCustomColor)
        return colorIndex;
    return colorIndex >= 0 && colorIndex < GetCarColorCount(index) ? colorIndex : 0;
}

OVERLAY_COLOR CarManager::GetCarColor(int index, int colorIndex) const
{
    OVERLAY_COLOR color;
    color.rgb[2][0] = kWindowTint[0];
    color.rgb[2][1] = kWindowTint[1];
    color.rgb[2][2] = kWindowTint[2];
    if (!IsValid(index))
    {
        LogFailedCheck();
        return color;
    }
    const int c = NormalizeColorIndex(index, colorIndex);
    if (c == kCustomColor)
        return color;
    const CarDesc& car = m_cars[index];
    SetTriplet(color.rgb[0], car.m_desc[CarDesc::kFirstColor + 2 * c]);
    SetTriplet(color.rgb[1], car.m_desc[CarDesc::kFirstColor + 2 * c + 1]);
    return color;
}

OVERLAY_COLOR CarManager::GetFirstUnlockedCarColor(int index) const
{
    return GetCarColor(index, 0);
}

bool CarManager::IsCarModifierAvailable(int index, int word, int part) const
{
    if (!IsValid(index) || part < 0 || part > kMaxPart || word < 0 || word >= CarDesc::kDescriptorInts)
        return false;
    return (static_cast<uint32_t>(m_cars[index].m_desc[word]) >> (kPartBits * part)) & 1;
}

bool CarManager::IsCarModifierBought(int index, int word, int part) const
{
    if (!IsValid(index) || part < 0 || part > kMaxPart || word < 0 || word >= CarDesc::kDescriptorInts)
        return false;
    return (static_cast<uint32_t>(m_cars[index].m_desc[word]) >> (kPartBits * part + kBoughtBit)) & 1;
}

// --- lists ---

int* CarManager::GetCarsByClass(int cls, int& n) const
{
    std::vector<int> cars;
    for (int i = 0; i < GetCarCount(); ++i)
        if (cls == -1 || m_cars[i].GetClass() == cls)
            cars.push_back(i);
    n = static_cast<int>(cars.size());
    return AllocInts(cars);
}

int* CarManager::GetCarsByBrand(int brand, int& n, bool sorted) const
{
    return GetCarsByBrand(brand, n, sorted, GetCurrentClassFilter());
}

int* CarManager::GetCarsByBrand(int brand, int& n, bool sorted, int classFilter) const
{
    n = 0;
    if (brand < 0 || brand > m_nHighestBrand || m_carsPerBrand[brand] == 0)
    {
        LogFailedCheck();
        return nullptr;
    }
    std::vector<int> cars;
    for (int i = 0; i < GetCarCount(); ++i)
    {
        const CarDesc& car = m_cars[i];
        if (car.m_desc[CarDesc::kListed] != 0 && HasListableBrandAndClass(car) && car.GetBrand() == brand &&
            (classFilter == -1 || car.GetClass() == classFilter))
            cars.push_back(i);
    }
    if (sorted)
    {
        auto key = [this](int car, int& cls, int& order)
        {
            cls = m_cars[car].GetClass();
            order = m_cars[car].m_desc[CarDesc::kSortKey] % kSortKeyModulo;
        };
        for (size_t pos = 0; pos < cars.size(); ++pos)
        {
            size_t best = pos;
            int bestClass, bestOrder;
            key(cars[pos], bestClass, bestOrder);
            for (size_t j = pos + 1; j < cars.size(); ++j)
            {
                int cls, order;
                key(cars[j], cls, order);
                if (cls < bestClass || (cls == bestClass && order < bestOrder))
                {
                    best = j;
                    bestClass = cls;
                    bestOrder = order;
                }
            }
            std::swap(cars[pos], cars[best]);
        }
    }
    n = static_cast<int>(cars.size());
    return AllocInts(cars);
}

int CarManager::GetCurrentClassFilter() const
{
    if (g_pMainGameClass && g_pMainGameClass->m_pNetworkManager)
        return g_pMainGameClass->m_nRaceClass;
    return -1;
}

const std::vector<int>& CarManager::BrandList(int classFilter) const
{
    if (classFilter >= 0 && classFilter < CarDesc::kClasses)
        return m_classBrands[classFilter].brands;
    return m_brands;
}

int CarManager::GetCarBrandCount() const
{
    return GetCarBrandCount(GetCurrentClassFilter());
}

int CarManager::GetCarBrandID(int position) const
{
    return GetCarBrandID(position, GetCurrentClassFilter());
}

int CarManager::GetCarBrandIndex(int brandId) const
{
    return GetCarBrandIndex(brandId, GetCurrentClassFilter());
}

int CarManager::GetBrandFirstCar(int brandId) const
{
    if (brandId < 0 || brandId >= static_cast<int>(m_firstCarOfBrand.size()))
        return -1;
    return m_firstCarOfBrand[static_cast<size_t>(brandId)];
}

int CarManager::GetCarBrandCount(int classFilter) const
{
    return static_cast<int>(BrandList(classFilter).size());
}

int CarManager::GetCarBrandID(int position, int classFilter) const
{
    const std::vector<int>& brands = BrandList(classFilter);
    if (position < 0 || position >= static_cast<int>(brands.size()))
    {
        LogFailedCheck();
        return -1;
    }
    return brands[position];
}

int CarManager::GetCarBrandIndex(int brandId, int classFilter) const
{
    const std::vector<int>& brands = BrandList(classFilter);
    int lo = 0;
    int hi = static_cast<int>(brands.size()) - 1;
    while (lo <= hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (brands[mid] == brandId)
            return mid;
        if (brands[mid] < brandId)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// --- texts ---

void CarManager::WriteName(int index, unsigned short* out, bool withBrand, bool highlight) const
{
    if (!out)
    {
        LogFailedCheck();
        return;
    }
    out[0] = 0;
    if (!IsValid(index))
    {
        LogFailedCheck();
        return;
    }
    const StringPack* texts = m_cars[index].m_pTexts.get();
    const unsigned short* brand = texts ? texts->GetString(CarDesc::kBrandNameString) : kTextNotLoaded;
    const unsigned short* model = texts ? texts->GetString(CarDesc::kModelNameString) : kTextNotLoaded;
    if (withBrand)
        snprintf(out, kTextSize, highlight ? kBrandModelHighlightFormat : kBrandModelFormat, brand, model);
    else
        snprintf(out, kTextSize, highlight ? kModelHighlightFormat : kModelFormat, model);
}

void CarManager::WriteCarModelStringShort(int index, unsigned short* out, bool highlight) const
{
    WriteName(index, out, false, highlight);
}

void CarManager::WriteCarBrandModelStringShort(int index, unsigned short* out, bool highlight) const
{
    WriteName(index, out, true, highlight);
}

std::string CarManager::GetCarModelString(int index)
{
    WriteCarModelStringShort(index, m_text, false);
    return ToUtf8(m_text);
}

std::string CarManager::GetCarBrandModelString(int index)
{
    WriteCarBrandModelStringShort(index, m_text, false);
    return ToUtf8(m_text);
}

// --- resources ---

void CarManager::ReloadStrings()
{
    for (CarDesc& car : m_cars)
        LoadTexts(car);
}

void CarManager::ReloadBrandLogosAndStrings()
{
    for (int i = 0; i < GetCarCount(); ++i)
    {
        LoadSprite(i, kBrandLogoEntry, m_cars[i].m_pBrandLogo);
        LoadTexts(m_cars[i]);
    }
}

void CarManager::FreeBrandLogosAndStrings()
{
    for (CarDesc& car : m_cars)
        car.m_pBrandLogo.reset();
}

Sprite* CarManager::GetCarInteriorSprite(int index)
{
    std::unique_ptr<Sprite> sprite;
    if (!LoadSprite(index, kInteriorEntry, sprite))
        return nullptr;
    return sprite.release();
}

void CarManager::RefreshTextures()
{
    for (int i = 0; i < GetCarCount(); ++i)
    {
        LoadSprite(i, kBrandLogoEntry, m_cars[i].m_pBrandLogo);
        LoadSprite(i, kMenuSpriteEntry, m_cars[i].m_pMenuSprite);
    }
}
