#include "floors.h"

#include <csetjmp>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

extern char **environ;

namespace bench
{

long FloorReaddir(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return -1;
    long count = 0;
    while (::readdir(dir))
        ++count;
    ::closedir(dir);
    return count;
}

int FloorCat(const std::string &file)
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char cat[] = "cat";
    std::string name = file;
    char *argv[] = {cat, name.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::int32_t> FloorShuffle(std::int32_t n, std::mt19937 &generator)
{
    std::vector<std::int32_t> values(static_cast<size_t>(n));
    std::iota(values.begin(), values.end(), 0);
    for (std::int32_t i = n - 1; i > 0; --i) {
        std::uniform_int_distribution<std::int32_t> pick(0, i);
        std::swap(values[size_t(i)], values[size_t(pick(generator))]);
    }
    return values;
}

namespace
{

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

std::vector<unsigned char> readWhole(const std::string &file)
{
    std::vector<unsigned char> data;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return data;
    struct stat info {
    };
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        data.resize(size_t(info.st_size));
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t got = ::read(fd, data.data() + done, data.size() - done);
            if (got <= 0)
                break;
            done += size_t(got);
        }
        data.resize(done);
    }
    ::close(fd);
    return data;
}

} // namespace

FullDecode FloorJpegFullDecode(const std::string &file)
{
    FullDecode result;
    const std::vector<unsigned char> data = readWhole(file);
    if (data.empty()) {
        result.error = "cannot read " + file;
        return result;
    }
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onError;
    std::vector<unsigned char> pixels;
    if (setjmp(errors.jump)) {
        result.error = errors.message;
        jpeg_destroy_decompress(&info);
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * size_t(info.output_components);
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    result.width = int(info.output_width);
    result.height = int(info.output_height);
    result.components = info.output_components;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return result;
}

} // namespace bench
