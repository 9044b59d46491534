#pragma once
// Makes SQLite's file layer fail one kind of operation with a chosen result code while an
// instance lives: a stand-in for a full disk, a failing drive, a file that may not be
// opened or a lock that is held, without needing any of them on the test machine.
//
// It is registered as the default file layer over the system's own one, so the stores
// use it without knowing; every other operation goes through to the system's layer.
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <memory>

namespace platform::testing {

class FaultyVfs {
public:
    enum class Op { OpenDatabase, Read, ShmMap, Lock };

    FaultyVfs(Op op, int code) {
        Current() = this;
        op_ = op;
        code_ = code;
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "longhaul-faulty";
        vfs_.pNext = nullptr;
        vfs_.xOpen = &FaultyVfs::Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&vfs_);
        Current() = nullptr;
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // How often the fault was hit.
    int hits() const { return hits_; }

private:
    static FaultyVfs*& Current() {
        static FaultyVfs* current = nullptr;
        return current;
    }

    // The system's methods behind the patched copy a file carries.
    const sqlite3_io_methods* Original(const sqlite3_file* f) const {
        for (const auto& [original, patched] : patched_)
            if (patched.get() == f->pMethods) return original;
        return f->pMethods;
    }
    bool Fails(Op op) {
        if (op != op_) return false;
        ++hits_;
        return true;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        FaultyVfs& self = *Current();
        if ((flags & SQLITE_OPEN_MAIN_DB) && self.Fails(Op::OpenDatabase)) {
            file->pMethods = nullptr;
            return self.code_;
        }
        const int rc = self.base_->xOpen(self.base_, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        auto& patched = self.patched_[file->pMethods];
        if (!patched) {
            patched = std::make_unique<sqlite3_io_methods>(*file->pMethods);
            patched->xRead = &FaultyVfs::Read;
            patched->xLock = &FaultyVfs::Lock;
            if (patched->iVersion >= 2) patched->xShmMap = &FaultyVfs::ShmMap;
        }
        file->pMethods = patched.get();
        return rc;
    }
    static int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        FaultyVfs& self = *Current();
        if (self.Fails(Op::Read)) return self.code_;
        return self.Original(f)->xRead(f, buffer, amount, offset);
    }
    static int Lock(sqlite3_file* f, int level) {
        FaultyVfs& self = *Current();
        if (self.Fails(Op::Lock)) return self.code_;
        return self.Original(f)->xLock(f, level);
    }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        FaultyVfs& self = *Current();
        if (self.Fails(Op::ShmMap)) {
            *out = nullptr;
            return self.code_;
        }
        return self.Original(f)->xShmMap(f, region, size, extend, out);
    }

    Op op_;
    int code_;
    int hits_ = 0;
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    std::map<const sqlite3_io_methods*, std::unique_ptr<sqlite3_io_methods>> patched_;
};

} // namespace platform::testing
