/*
 * Turns a QVProfile into a fixed-size big-endian record and back. WriteProfile and ReadProfile
 * each push one pointer through the record by way of a small writer or reader, so both must name
 * the fields in the same order and with the same widths, pads included, and agree with the offsets
 * in QVRecord. Writing tests no value; the ranges are tested on reading. ReadProfile fills a
 * working copy and hands it over only when no check has failed, so a refused record changes
 * nothing in the caller's profile.
 */
#include "QVSaveData.h"

#include <cstring>
#include <initializer_list>

#include "zu_driver.h"

namespace {

constexpr int32_t kQVSaveDataMaxId = 150;   // highest exercise id of the catalogue
constexpr int32_t kQVSaveDataFirstYear = 1900;
constexpr int32_t kQVSaveDataLastYear = 2099;
constexpr int32_t kQVSaveDataMaxPreviousType = 10;
// The highest value of each result class.
constexpr uint8_t kQVSaveDataClassMax[kQVResultClasses] = {3, 3, 0, 4, 8};

// ---- writing ----

struct QVSaveDataWriter {
    // Next byte to write. No end is kept, so the caller must supply room for the whole record.
    uint8_t* p;
    // Keeps the low 8 bits only, which lets the wider writers pass a shifted value without masking
    // it: u16(0x0141) writes 01, then 41.
    void u8(uint32_t v) { *p++ = uint8_t(v); }
    void u16(uint32_t v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u32(uint32_t v)
    {
        u8(v >> 24);
        u8(v >> 16);
        u8(v >> 8);
        u8(v);
    }
    // The cast keeps the two's complement bits, so -1 is stored as FF FF FF FF and the reader's
    // i32 gives -1 again.
    void i32(int32_t v) { u32(uint32_t(v)); }
    void pad(int32_t n)
    {
        // Writes zeros instead of just stepping over the gap, so the record does not depend on
        // what the buffer held before.
        std::memset(p, 0, size_t(n));
        p += n;
    }
    void bytes(const void* data, int32_t n)
    {
        // A raw copy suits byte arrays only. Wider numbers must go through u16, u32 or i32, or the
        // record would take on the byte order of the machine.
        std::memcpy(p, data, size_t(n));
        p += n;
    }

    void date(const WGDate& d)
    {
        const zu_tcalendar& t = d.m_Time;
        pad(4);  // type word
        // The order of this list is the stored order; date and rawdate in the reader must follow
        // it. With the type word it makes 4 + 10 * 4 = 44 bytes.
        for (int32_t v : {t.second, t.minute, t.hour, t.day, t.month, t.year, t.weekday, t.yearDay, t.millisecond,
                          t.microsecond})
            i32(v);
    }
    void intset(const QVIntSet& s)
    {
        pad(4);  // type word
        i32(s.GetSize());
        // The count could be had from the mask; stored beside it, it lets the reader compare the
        // two.
        i32(s.GetCount());
        u32(s.m_uMask);
    }
    void session(const QVCustomSession& s)
    {
        i32(s.m_iID);
        i32(s.m_iExerciseCount);
        bytes(s.m_szTitle, kQVCustomSessionTitleSize);
        // Every slot is written, used or not, so that a session has a fixed size: 8 + 64 + 50 * 4
        // = 272 bytes.
        for (int32_t id : s.m_aExercises) i32(id);
    }
    void element(const QVHistoryElement& e)
    {
        u8(e.m_bRecommended);
        pad(3);
        date(e.m_oDate);
        u8(e.m_iDuration);
        pad(3);
        i32(e.m_iCalories);
        bytes(e.m_aClasses, kQVResultClasses);
        pad(3);
    }
    void advised(const AdvisedExercise& a)
    {
        u8(a.m_uNumber);
        pad(3);
        for (int32_t id : a.m_aExerciseIds) i32(id);
    }
};

// ---- reading ----

// Reads the fields in order; the first check that fails names its field
// and every later read is skipped.
struct QVSaveDataReader {
    // Next byte to read. It advances by the same amount whether checks pass or fail, so the fields
    // after a bad one are still taken from their right offsets.
    const uint8_t* p;
    const char* failed = nullptr;

    uint32_t u8() { return *p++; }
    uint32_t u32()
    {
        // Each byte is widened before its shift; a plain uint8_t would be promoted to a signed
        // int, and a high byte of 0x80 or more would not fit after a shift by 24.
        const uint32_t v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        p += 4;
        return v;
    }
    int32_t i32() { return int32_t(u32()); }
    void skip(int32_t n) { p += n; }
    bool check(bool ok, const char* field)
    {
        // Only the first failure is recorded. Reading goes on after it, and later failures leave
        // the name as it is.
        if (!ok && !failed) failed = field;
        return ok;
    }
    // Returns the value even when it is out of range. That is harmless to the caller's profile
    // because ReadProfile stores it in its working copy, which is dropped once failed is set.
    int32_t ranged(int32_t low, int32_t high, const char* field)
    {
        const int32_t v = i32();
        check(v >= low && v <= high, field);
        return v;
    }

    // A date whose fields are in range and agree with one another (the
    // calendar gives the same record back).
    void date(WGDate& d, const char* field)
    {
        skip(4);
        zu_tcalendar t{};
        t.second = i32();
        t.minute = i32();
        t.hour = i32();
        t.day = i32();
        t.month = i32();
        t.year = i32();
        t.weekday = i32();
        t.yearDay = i32();
        t.millisecond = i32();
        t.microsecond = i32();
        // The ranges are tested first, so the calendar conversion below runs only on fields within
        // them. Months count from 0, days from 1.
        bool ok = t.year >= kQVSaveDataFirstYear && t.year <= kQVSaveDataLastYear && t.month >= 0 && t.month <= 11 &&
                  t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
                  t.second >= 0 && t.second <= 59 && t.millisecond >= 0 && t.millisecond <= 999 &&
                  t.microsecond >= 0 && t.microsecond <= 999;
        if (ok) {
            // weekday and yearDay have no range test above; this round trip is what checks them. A
            // record whose weekday does not belong to its day differs from what comes back and is
            // refused.
            const zu_tcalendar back = zu_driver_calendarfromticks(zu_driver_calendartoticks(t));
            ok = std::memcmp(&back, &t, sizeof t) == 0;
        }
        if (check(ok, field)) d.m_Time = t;
    }
    // The date of an element outside the ring, as it is.
    void rawdate(WGDate& d)
    {
        skip(4);
        zu_tcalendar& t = d.m_Time;
        for (int32_t* f : {&t.second, &t.minute, &t.hour, &t.day, &t.month, &t.year, &t.weekday, &t.yearDay,
                           &t.millisecond, &t.microsecond})
            *f = i32();
    }
    void intset(QVIntSet& s, const char* field)
    {
        skip(4);
        const int32_t size = i32();
        const int32_t count = i32();
        const uint32_t mask = u32();
        // Mask bits at or above the size, which must be clear. For size 5, (1 << 5) - 1 is 0x1F
        // and outside is 0xFFFFFFE0. From 32 up the 32-bit mask has no such bits, and a shift by
        // 32 or more would be undefined.
        const uint32_t outside = size >= 32 ? 0u : ~((1u << size) - 1u);
        if (!check(size >= 0 && size <= kQVIntSetMaxSize && (mask & outside) == 0 &&
                       count == __builtin_popcount(mask),
                   field))
            return;
        s.m_iSize = size;
        s.m_iCount = count;
        s.m_uMask = mask;
    }
    void session(QVCustomSession& s, const char* field)
    {
        const int32_t id = i32();
        const int32_t count = i32();
        char title[kQVCustomSessionTitleSize];
        std::memcpy(title, p, sizeof title);
        skip(kQVCustomSessionTitleSize);
        int32_t ids[kQVCustomSessionMaxExercises];
        // The title must hold a zero byte somewhere in its 64, or code that treats it as a C
        // string would run past the array.
        bool ok = id >= -1 && count >= 0 && count <= kQVCustomSessionMaxExercises &&
                  std::memchr(title, 0, sizeof title) != nullptr;
        for (int32_t k = 0; k < kQVCustomSessionMaxExercises; ++k) {
            ids[k] = i32();
            // Only the first count ids must name a catalogue exercise. Those behind them are kept
            // as read, whatever they hold, but still have to be consumed to reach the next
            // session.
            if (k < count && (ids[k] < 1 || ids[k] > kQVSaveDataMaxId)) ok = false;
        }
        if (!check(ok, field)) return;
        s.m_iID = id;
        s.m_iExerciseCount = count;
        std::memcpy(s.m_szTitle, title, sizeof title);
        std::memcpy(s.m_aExercises, ids, sizeof ids);
    }
    void element(QVHistoryElement& e, bool inRing)
    {
        const uint32_t flag = u8();
        skip(3);
        // Both branches consume 44 bytes. Outside the ring a date may be blank or stale, and
        // checking it would refuse a good record.
        if (inRing) date(e.m_oDate, "history date");
        else rawdate(e.m_oDate);
        const uint32_t minutes = u8();
        skip(3);
        const int32_t calories = i32();
        uint8_t classes[kQVResultClasses];
        for (uint8_t& c : classes) c = uint8_t(u8());
        skip(3);
        if (inRing) {
            check(flag <= 1, "history recommended flag");
            check(calories >= 0, "history calories");
            for (int32_t i = 0; i < kQVResultClasses; ++i)
                check(classes[i] <= kQVSaveDataClassMax[i], "history result classes");
        }
        // Stored even after a failed check; the working copy is then discarded as a whole.
        e.m_bRecommended = uint8_t(flag);
        e.m_iDuration = uint8_t(minutes);
        e.m_iCalories = calories;
        std::memcpy(e.m_aClasses, classes, sizeof classes);
    }
    void advised(AdvisedExercise& a)
    {
        a.m_uNumber = uint8_t(u8());
        skip(3);
        for (int32_t& id : a.m_aExerciseIds) {
            id = i32();
            // Unlike the ids of a custom session, 0 is accepted here, and all four slots are
            // checked, since no count accompanies them.
            check(id >= 0 && id <= kQVSaveDataMaxId, "planned set exercise ids");
        }
    }
};

}  // namespace

void QVSaveData::WriteProfile(const QVProfile& profile, uint8_t* record)
{
    // Handles the fields strictly in record order. A field added, removed or moved here needs the
    // same change in ReadProfile and in the QVRecord offsets, or everything after it is read from
    // the wrong place.
    QVSaveDataWriter w{record};
    w.i32(profile.m_bUsed);
    for (char16_t unit : profile.m_wName) w.u16(unit);
    w.i32(profile.m_iSex);
    w.i32(profile.m_iAvatar);
    w.i32(profile.m_iGoal);
    w.u8(profile.m_iAge);
    w.u8(profile.m_iHeight);
    w.u8(profile.m_iWeight);
    w.u8(profile.m_iClothes);
    w.i32(profile.m_eLanguage);
    w.i32(profile.m_bCameraAuto);
    w.i32(profile.m_bCameraPositionSet);
    w.i32(profile.m_iCameraPosition);
    w.u8(profile.m_iSports);
    w.pad(3);
    for (const QVCustomSession& s : profile.m_aCustomSessions) w.session(s);
    w.u8(profile.m_iCustomSessionCount);
    w.pad(3);
    for (const QVHistoryElement& e : profile.m_aHistory) w.element(e);
    w.u8(profile.m_iHistoryStart);
    w.u8(profile.m_iHistoryCount);
    w.pad(2);
    w.date(profile.m_oCreationDate);
    w.date(profile.m_oPlanningDate);
    w.i32(profile.m_iPlanningCycle);
    w.i32(profile.m_bTodayDone);
    w.i32(profile.m_iPreviousType);
    w.intset(profile.m_oTypePool);
    for (const QVIntSet& s : profile.m_aSetPools) w.intset(s);
    for (const AdvisedExercise& a : profile.m_aPlannedSets) w.advised(a);
    for (int32_t type : profile.m_aPlannedTypes) w.i32(type);
}

const char* QVSaveData::ReadProfile(const uint8_t* record, QVProfile& profile)
{
    // Starts from the caller's profile, not from a blank one, so that what the record does not
    // carry, or the reader skips, keeps its present value.
    QVProfile read(profile);
    QVSaveDataReader r{record};
    read.m_bUsed = r.ranged(0, 1, "used flag");
    for (char16_t& unit : read.m_wName) {
        // The high byte is read in a statement of its own: the operands of | have no fixed order
        // of evaluation, so two u8 calls in one expression could swap the bytes.
        const uint32_t high = r.u8();
        unit = char16_t(high << 8 | r.u8());
    }
    bool terminated = false;
    // One unit must be 0, which leaves at most nine of the ten for the name itself.
    for (char16_t unit : read.m_wName) terminated = terminated || unit == 0;
    r.check(terminated, "name");
    read.m_iSex = r.ranged(0, 1, "sex");
    read.m_iAvatar = r.ranged(0, 2, "avatar");
    read.m_iGoal = r.ranged(0, 2, "goal");
    read.m_iAge = uint8_t(r.u8());
    read.m_iHeight = uint8_t(r.u8());
    read.m_iWeight = uint8_t(r.u8());
    read.m_iClothes = uint8_t(r.u8());
    read.m_eLanguage = eLanguage(r.ranged(0, LANGUAGE_COUNT - 1, "language"));
    read.m_bCameraAuto = r.ranged(0, 1, "automatic camera flag");
    read.m_bCameraPositionSet = r.ranged(0, 1, "camera chosen flag");
    read.m_iCameraPosition = r.ranged(0, kQVCameraPositions - 1, "camera position");
    read.m_iSports = uint8_t(r.u8());
    r.skip(3);
    // All the slots are checked, including those at or above the session count, which is only read
    // after them.
    for (QVCustomSession& s : read.m_aCustomSessions) r.session(s, "custom session");
    read.m_iCustomSessionCount = uint8_t(r.u8());
    r.check(read.m_iCustomSessionCount <= kQVCustomSessions, "custom session count");
    r.skip(3);
    // The ring's place first: it says which elements are checked.
    const uint8_t start = record[QVRecord::kRingStart];
    const uint8_t count = record[QVRecord::kRingCount];
    r.check(start < kQVHistorySize, "history ring start");
    r.check(count <= kQVHistorySize, "history ring count");
    for (int32_t i = 0; i < kQVHistorySize; ++i) {
        // Distance of slot i from the ring's start, wrapping at the end. With start 198 and count
        // 3, slots 198, 199 and 0 get 0, 1 and 2 and are checked; slot 1 gets 3 and is not. Adding
        // kQVHistorySize keeps the left side of % from going negative for a valid start.
        const int32_t age = (i - start + kQVHistorySize) % kQVHistorySize;
        r.element(read.m_aHistory[i], age < count);
    }
    read.m_iHistoryStart = uint8_t(r.u8());
    read.m_iHistoryCount = uint8_t(r.u8());
    r.skip(2);
    r.date(read.m_oCreationDate, "creation date");
    r.date(read.m_oPlanningDate, "planning date");
    read.m_iPlanningCycle = r.ranged(0, kQVPlanningCycle - 1, "planning cycle");
    read.m_bTodayDone = r.ranged(0, 1, "today's advice flag");
    // -1 is allowed here, while the planned types below start at 0.
    read.m_iPreviousType = r.ranged(-1, kQVSaveDataMaxPreviousType, "previous advised type");
    r.intset(read.m_oTypePool, "type pool");
    for (QVIntSet& s : read.m_aSetPools) r.intset(s, "set pools");
    for (AdvisedExercise& a : read.m_aPlannedSets) r.advised(a);
    for (int32_t& type : read.m_aPlannedTypes) type = r.ranged(0, kQVAdvisedTypeCount - 1, "planned types");
    // The single point of decision: nothing has reached the caller's profile before this line.
    if (r.failed) return r.failed;
    profile = read;
    return nullptr;
}
