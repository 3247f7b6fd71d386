/*
 * Lays out one entry per worker in an anonymous shared mapping, so processes forked after Create
 * write to the same atomics, while the total, the slot number and the joined pointer stay private
 * to each process. JoinAsWorker has to run before Take or NoteRefused, which index the entries
 * with joined_, -1 until then. Release then reads and clears what the worker left in its slot.
 */
#include "SharedMemoryBudget.h"

#include <cstdint>
#include <fstream>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

SharedMemoryBudget* joinedBudget = nullptr;

// This process's resident memory in bytes (the second figure of
// /proc/self/statm, in pages); 0 when it cannot be read.
std::uint64_t ResidentBytes()
{
    std::ifstream in("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    return resident * static_cast<std::uint64_t>(page > 0 ? page : 4096);
}

} // namespace

std::unique_ptr<SharedMemoryBudget> SharedMemoryBudget::Create(std::uint64_t total, int slots)
{
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
                  "the ledger's entries are shared between processes, which a lock could not be");
    if (slots <= 0) return nullptr;
    const std::size_t bytes = sizeof(Slot) * static_cast<std::size_t>(slots);
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    auto* entries = static_cast<Slot*>(memory);
    for (int i = 0; i < slots; ++i) new (&entries[i]) Slot{{0}, {false}};
    return std::unique_ptr<SharedMemoryBudget>(new SharedMemoryBudget(entries, slots, total));
}

SharedMemoryBudget::SharedMemoryBudget(Slot* slots, int count, std::uint64_t total)
    : slots_(slots)
    , count_(count)
    , total_(total)
{
}

SharedMemoryBudget::~SharedMemoryBudget()
{
    // A destroyed ledger must not be found by a later RequireMemory.
    if (joinedBudget == this) joinedBudget = nullptr;
    ::munmap(slots_, sizeof(Slot) * static_cast<std::size_t>(count_));
}

void SharedMemoryBudget::JoinAsWorker(int slot)
{
    joined_ = slot;
    residentAtJoining_ = ResidentBytes();
    slots_[slot].entered.store(0);
    slots_[slot].refusedForOthers.store(false);
    joinedBudget = this;
}

bool SharedMemoryBudget::Release(int slot)
{
    slots_[slot].entered.store(0);
    // Read and cleared in one step, so the slot's next worker does not inherit the refusal.
    return slots_[slot].refusedForOthers.exchange(false);
}

std::uint64_t SharedMemoryBudget::OthersEntered(int slot) const
{
    std::uint64_t sum = 0;
    for (int i = 0; i < count_; ++i)
        if (i != slot) sum += slots_[i].entered.load();
    return sum;
}

std::uint64_t SharedMemoryBudget::HeldSinceJoining() const
{
    // In whole mebibytes: the pages a worker touches for its own bookkeeping
    // are not what the ledger is about.
    constexpr std::uint64_t Unit = std::uint64_t{1} << 20;
    const std::uint64_t now = ResidentBytes();
    // Growth of 3.7 MiB counts as 3 MiB; a process that shrank gives 0 instead of wrapping.
    return now > residentAtJoining_ ? (now - residentAtJoining_) / Unit * Unit : 0;
}

bool SharedMemoryBudget::Take(std::uint64_t bytes, std::uint64_t held)
{
    bytes = held > UINT64_MAX - bytes ? UINT64_MAX : held + bytes;
    Slot& own = slots_[joined_];
    const std::uint64_t before = own.entered.load();
    // An entry only grows while the worker runs: a smaller need after a larger one is already
    // covered.
    if (bytes <= before) return true;
    if (bytes > total_) return false; // would not fit alone either
    // The store must come before the sum, both in the atomics' default sequentially consistent
    // order; with a weaker one, two workers could each miss the other's entry.
    own.entered.store(bytes);
    const std::uint64_t others = OthersEntered(joined_);
    // The subtraction cannot wrap, since bytes is at most total_ here. With a total of 100 and a
    // need of 60, others holding 50 exceed the 40 left.
    if (others <= total_ - bytes) return true;
    // Back to the need granted earlier, not to zero.
    own.entered.store(before);
    own.refusedForOthers.store(true);
    return false;
}

void SharedMemoryBudget::NoteRefused(std::uint64_t bytes)
{
    if (bytes <= total_ && OthersEntered(joined_) > 0) slots_[joined_].refusedForOthers.store(true);
}

SharedMemoryBudget* JoinedSharedBudget()
{
    return joinedBudget;
}
