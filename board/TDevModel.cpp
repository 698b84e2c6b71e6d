/*
 * Makes reads and writes fail with EINVAL unless a model overrides them.
 */
#include "TDevModel.h"

#include <cerrno>

ssize_t TDevModel::Read(int, void*, size_t) {
    errno = EINVAL;
    return -1;
}

ssize_t TDevModel::Write(int, const void*, size_t) {
    errno = EINVAL;
    return -1;
}
