// Per-kind handle tables. A handle is a 32-bit value: a 16-bit generation in the top half,
// then the kind in 4 bits and a 12-bit slot number. A stale handle or one of another kind
// finds nothing, so the calling service fails as the platform would. Freed slots are
// reused oldest first, and a slot whose generations are used up is never reused, so a
// destroyed object's handle never becomes valid again.
#pragma once

#include "win32/Types.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace platform {

enum class HandleKind : std::uint8_t {
    Window = 1,
    DeviceContext,
    GlContext,
    Bitmap,
    Palette,
    Region,
    Brush,
    Font,
    Cursor,
    Icon,
    GlobalMemory,
    Instance,
    File,
};

constexpr int kHandleGenerationShift = 16;
constexpr int kHandleKindShift = 12;
constexpr HANDLE kHandleKindMask = 0xF;
constexpr HANDLE kHandleSlotMask = 0xFFF;

static_assert(static_cast<HANDLE>(HandleKind::File) <= kHandleKindMask, "every kind fits its bits");

inline HandleKind KindOf(HANDLE h) {
    return static_cast<HandleKind>((h >> kHandleKindShift) & kHandleKindMask);
}

template <typename T> class HandleTable {
  public:
    explicit HandleTable(HandleKind kind) : kind_(kind) {}

    // Stores the object and returns its new handle (0 when the table is full).
    HANDLE Add(std::unique_ptr<T> object) {
        std::size_t index = slots_.size();
        if (!free_.empty()) {
            index = free_.front();
            free_.pop_front();
        } else {
            if (slots_.size() >= kMaxSlots) return 0;
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        ++s.generation;
        s.object = std::move(object);
        return Encode(index, s.generation);
    }

    // The object behind a live handle of this table's kind, or null.
    T* Get(HANDLE h) const {
        const Slot* s = Find(h);
        return s ? s->object.get() : nullptr;
    }

    // Removes and returns the object; null when the handle is not live.
    std::unique_ptr<T> Remove(HANDLE h) {
        Slot* s = const_cast<Slot*>(Find(h));
        if (!s) return nullptr;
        std::unique_ptr<T> out = std::move(s->object);
        if (s->generation == kLastGeneration)
            ++retired_;
        else
            free_.push_back(static_cast<std::size_t>(h & kHandleSlotMask) - 1);
        return out;
    }

    // Calls f(handle, object) for every live object.
    template <typename F> void ForEach(F&& f) const {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object) f(Encode(i, slots_[i].generation), *slots_[i].object);
    }

    std::size_t LiveCount() const { return slots_.size() - free_.size() - retired_; }

  private:
    static constexpr std::size_t kMaxSlots = kHandleSlotMask;
    static constexpr std::uint16_t kLastGeneration = 0xFFFF;
    struct Slot {
        std::uint16_t generation = 0; // 0 only before first use
        std::unique_ptr<T> object;
    };

    HANDLE Encode(std::size_t index, std::uint16_t generation) const {
        return (static_cast<HANDLE>(generation) << kHandleGenerationShift) |
               (static_cast<HANDLE>(kind_) << kHandleKindShift) | static_cast<HANDLE>(index + 1);
    }

    const Slot* Find(HANDLE h) const {
        if (h == 0 || KindOf(h) != kind_) return nullptr;
        const std::size_t slot = h & kHandleSlotMask;
        if (slot == 0 || slot > slots_.size()) return nullptr;
        const Slot& s = slots_[slot - 1];
        if (!s.object || s.generation != (h >> kHandleGenerationShift)) return nullptr;
        return &s;
    }

    HandleKind kind_;
    std::vector<Slot> slots_;
    std::deque<std::size_t> free_; // oldest freed first
    std::size_t retired_ = 0;      // slots whose generations are used up
};

} // namespace platform
