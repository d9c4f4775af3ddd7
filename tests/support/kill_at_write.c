// Preloaded into a child to end it by SIGKILL just before its Nth call that changes a file or a folder, as a second
// kill would at that step; or, with ORBALIN_RENAME_FROM and ORBALIN_RENAME_TO set, to rename a file onto a path
// just before that call, as another program would, and go on. Only calls made while the child has it armed
// (kill_at_write_arm, found with dlsym) count, so that its own start does not; N comes from ORBALIN_KILL_AT.
// ORBALIN_TRACE_WRITES names each counted call on standard error.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdio.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

static long kill_at = -1;
static long calls = 0;

void kill_at_write_arm(int armed)
{
    const char* at = getenv("ORBALIN_KILL_AT");
    kill_at = armed && at ? atol(at) : -1;
    calls = 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static void step(const char* call)
{
    if (kill_at <= 0)
        return;
    const long at = __atomic_add_fetch(&calls, 1, __ATOMIC_SEQ_CST);
    if (getenv("ORBALIN_TRACE_WRITES")) {
        char line[64];
        const int length = snprintf(line, sizeof line, "step %ld: %s\n", at, call);
        NEXT(write)(2, line, (size_t)length);
    }
    if (at < kill_at)
        return;
    const char* from = getenv("ORBALIN_RENAME_FROM");
    const char* to = getenv("ORBALIN_RENAME_TO");
    if (!from || !to)
        kill(getpid(), SIGKILL);
    kill_at = -1;
    NEXT(rename)(from, to);
}

ssize_t write(int fd, const void* buffer, size_t size)
{
    step(__func__);
    return NEXT(write)(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    step(__func__);
    return NEXT(pwrite)(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset)
{
    step(__func__);
    return NEXT(pwrite64)(fd, buffer, size, offset);
}

ssize_t copy_file_range(int in, loff_t* in_offset, int out, loff_t* out_offset, size_t size, unsigned int flags)
{
    step(__func__);
    return NEXT(copy_file_range)(in, in_offset, out, out_offset, size, flags);
}

int ftruncate(int fd, off_t size)
{
    step(__func__);
    return NEXT(ftruncate)(fd, size);
}

int ftruncate64(int fd, off64_t size)
{
    step(__func__);
    return NEXT(ftruncate64)(fd, size);
}

int fallocate(int fd, int mode, off_t offset, off_t size)
{
    step(__func__);
    return NEXT(fallocate)(fd, mode, offset, size);
}

int fallocate64(int fd, int mode, off64_t offset, off64_t size)
{
    step(__func__);
    return NEXT(fallocate64)(fd, mode, offset, size);
}

// A reflink of a whole file, where the file system makes one, writes the file as a copy does.
int ioctl(int fd, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == FICLONE)
        step(__func__);
    return NEXT(ioctl)(fd, request, argument);
}

int fdatasync(int fd)
{
    step(__func__);
    return NEXT(fdatasync)(fd);
}

int fsync(int fd)
{
    step(__func__);
    return NEXT(fsync)(fd);
}

int syncfs(int fd)
{
    step(__func__);
    return NEXT(syncfs)(fd);
}

int futimens(int fd, const struct timespec times[2])
{
    step(__func__);
    return NEXT(futimens)(fd, times);
}

int utimensat(int dir_fd, const char* path, const struct timespec times[2], int flags)
{
    step(__func__);
    return NEXT(utimensat)(dir_fd, path, times, flags);
}

int rename(const char* from, const char* to)
{
    step(__func__);
    return NEXT(rename)(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to)
{
    step(__func__);
    return NEXT(renameat)(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags)
{
    step(__func__);
    return NEXT(renameat2)(from_dir, from, to_dir, to, flags);
}

int link(const char* from, const char* to)
{
    step(__func__);
    return NEXT(link)(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags)
{
    step(__func__);
    return NEXT(linkat)(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path)
{
    step(__func__);
    return NEXT(unlink)(path);
}

int unlinkat(int dir_fd, const char* path, int flags)
{
    step(__func__);
    return NEXT(unlinkat)(dir_fd, path, flags);
}

int rmdir(const char* path)
{
    step(__func__);
    return NEXT(rmdir)(path);
}

int mkdir(const char* path, mode_t mode)
{
    step(__func__);
    return NEXT(mkdir)(path, mode);
}
