// The plug-in model's unit record, its unit lists, the key of the unit-count
// map and the drive-box rows a model offers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace plugin {

// Unit type codes; the high byte is the kind.
inline constexpr std::uint16_t TYPE_DKC = 0x100;
inline constexpr std::uint16_t TYPE_KVB = 0x200;
inline constexpr std::uint16_t TYPE_KVQ = 0x201;
inline constexpr std::uint16_t TYPE_KVC = 0x202;
inline constexpr std::uint16_t TYPE_KVD = 0x203;
inline constexpr std::uint16_t TYPE_KVE = 0x204;
inline constexpr std::uint16_t TYPE_KVF = 0x205;
inline constexpr std::uint16_t TYPE_KVG = 0x206;
inline constexpr std::uint16_t TYPE_KVH = 0x207;
inline constexpr std::uint16_t TYPE_KVJ = 0x208;
inline constexpr std::uint16_t TYPE_KVK = 0x209;
inline constexpr std::uint16_t TYPE_KVN = 0x400;
inline constexpr std::uint16_t TYPE_UNKNOWN = 0xFFFF;

inline constexpr int KIND_DKC = 1;
inline constexpr int KIND_DRIVE_BOX = 2;
inline constexpr int KIND_KVN = 4;

inline constexpr int unitKind(std::uint16_t type)
{
    return type >> 8;
}
// A two-half box is two units (half 0 and half 1) sharing one slot.
inline constexpr bool isTwoHalfType(std::uint16_t type)
{
    return type == TYPE_KVC || type == TYPE_KVH || type == TYPE_KVJ || type == TYPE_KVK;
}

// Racks and slots a physical configuration has at most.
inline constexpr int RACK_LIMIT = 10;
inline constexpr int SLOT_LIMIT = 27;
// The tallest rack the model stacks into, whatever the box says.
inline constexpr int RACK_HEIGHT_LIMIT = 54;
inline constexpr int DEFAULT_RACK_HEIGHT = 42;

// One unit: a controller box, a drive box (or one half of one) or a hub box.
class CConstData {
public:
    std::string m_TypeName;   // host display name of the kind
    std::string m_UnitNo;     // "#" and the number
    std::string m_BoxCode;    // typed box code, or a dump controller's serial text
    std::string m_HalfLetter; // "A", "a" or "B" on KVC halves
    std::int32_t m_Path = -1; // back-end path within the pair; -2 controllers and hub boxes
    std::int16_t m_Depth = -1;
    std::int32_t m_Rack = -1;
    std::int16_t m_Slot = -1;
    std::int16_t m_UPos = 0;
    std::int32_t m_Link = 0; // +1 half 0, -1 half 1 of a two-half box
    std::uint16_t m_Type = 0;
    std::uint16_t m_Number = 0xFFFF; // DKC number, KVN number, or a drive box's DKC
    std::uint8_t m_Half = 0;
    std::uint8_t m_Ctl = 0;  // back-end CTL
    std::uint8_t m_Port = 0; // back-end port
    std::uint8_t m_Select[4] = {};
    std::int32_t m_Index = -1; // list index when last walked; a loaded record's file line

    int kind() const { return unitKind(m_Type); }
    bool isDriveBox() const { return kind() == KIND_DRIVE_BOX; }
    bool isHalf1() const { return m_Link < 0; }
};

// A list owns its records; the halves of a two-half box stand together, half 0 first.
using UnitList = std::vector<std::unique_ptr<CConstData>>;

// Key of the unit-count map: pair << 24 | domain << 16 | type code.
struct UnitMapKey {
    std::uint32_t value;

    constexpr UnitMapKey(unsigned pair, unsigned domain, std::uint16_t type)
        : value((pair & 0xFF) << 24 | (domain & 0xFF) << 16 | type)
    {}
    constexpr std::uint16_t type() const { return value & 0xFFFF; }
    constexpr unsigned domain() const { return (value >> 16) & 0xFF; }
    constexpr unsigned pair() const { return value >> 24; }
};

using UnitCountMap = std::unordered_map<std::uint32_t, std::uint32_t>;

inline std::uint32_t countOf(const UnitCountMap& map, UnitMapKey key)
{
    const auto it = map.find(key.value);
    return it == map.end() ? 0 : it->second;
}

// One drive-box row: group size << 24 | maximum per pair and domain << 16 | type code.
struct DriveBoxInfo {
    std::uint32_t value;

    constexpr std::uint16_t type() const { return value & 0xFFFF; }
    constexpr unsigned maxCount() const { return (value >> 16) & 0xFF; }
    constexpr unsigned groupSize() const { return value >> 24; }
    static constexpr DriveBoxInfo make(std::uint16_t type, unsigned maxCount, unsigned groupSize)
    {
        return {(groupSize & 0xFF) << 24 | (maxCount & 0xFF) << 16 | type};
    }
};

} // namespace plugin
