// One memory budget shared by the worker processes of a batch. Each worker
// sees the whole of the system's room (SystemMemoryRoom) and would take it
// all; side by side they could then overrun it together. So the batch keeps
// a ledger in memory that its workers share: each worker enters there the
// largest need it has declared (RequireMemory), and a need that does not fit
// beside what the others have entered is refused. A worker refused only
// because others hold the room is noted, so that the batch can run that
// picture again once the others are done.
//
// A worker's entry is its real need: what it has come to hold since it
// joined (its resident memory's growth: the picture it loaded, what its
// earlier steps keep) plus what its next step declares, so that a command
// whose steps each declare only their own part still enters its whole
// weight.
//
// The ledger takes no lock. A worker enters its need and then adds up every
// entry; when the sum exceeds the total it takes its entry back. Of two
// workers that enter at once, at least one sees the other's entry, so the
// sum never exceeds the total; both may be refused, and are run again.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class SharedMemoryBudget {
public:
    // A ledger of total bytes for up to slots workers at a time, in memory
    // that the processes forked after this share. Gives nullptr when the
    // system refuses that memory (the workers then each see the whole room).
    static std::unique_ptr<SharedMemoryBudget> Create(std::uint64_t total, int slots);
    ~SharedMemoryBudget();
    SharedMemoryBudget(const SharedMemoryBudget&) = delete;
    SharedMemoryBudget& operator=(const SharedMemoryBudget&) = delete;

    // In a new worker: from now on RequireMemory in this process enters its
    // needs under slot.
    void JoinAsWorker(int slot);

    // In the batch, once the worker of slot has ended (however it ended):
    // its entry is cleared. Gives whether that worker was refused memory only
    // because others held it, so that it may fit once alone.
    bool Release(int slot);

    std::uint64_t Total() const { return total_; }

    // In a worker: enters held + bytes under its slot when they fit beside
    // the others' entries. Gives false when they do not, noting the refusal.
    bool Take(std::uint64_t bytes, std::uint64_t held = 0);
    // In a worker: how much more resident memory it has than when it joined,
    // in whole mebibytes.
    std::uint64_t HeldSinceJoining() const;
    // In a worker: notes that a need of bytes was refused elsewhere (by the
    // process's own budget), which may be the others' doing.
    void NoteRefused(std::uint64_t bytes);

private:
    struct Slot {
        std::atomic<std::uint64_t> entered;
        std::atomic<bool> refusedForOthers;
    };
    SharedMemoryBudget(Slot* slots, int count, std::uint64_t total);
    std::uint64_t OthersEntered(int slot) const;

    Slot* slots_;
    int count_;
    std::uint64_t total_;
    int joined_ = -1;
    std::uint64_t residentAtJoining_ = 0;
};

// The ledger this process has joined as a worker, if any.
SharedMemoryBudget* JoinedSharedBudget();
