// The test programs' sys/wait.h on Windows, where a child's status is its exit code itself.
#pragma once

#define WIFEXITED(status) 1
#define WEXITSTATUS(status) (status)
