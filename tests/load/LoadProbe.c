/* Loads the shared objects named on the command line into a process that has loaded nothing
 * but the C library, and prints what that mapped: one line per shared object it added, then
 * "added N" and "seconds S", the time the loads took. Plain C, so that the C++ runtime counts
 * as part of what is loaded. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kMaxObjects = 1024, kMaxPath = 4096 };

static char before[kMaxObjects][kMaxPath];
static char after[kMaxObjects][kMaxPath];

static int Contains(char list[][kMaxPath], int count, const char* path) {
    for (int i = 0; i < count; ++i) {
        if (strcmp(list[i], path) == 0) {
            return 1;
        }
    }
    return 0;
}

/* The distinct shared objects in /proc/self/maps. */
static int ReadObjects(char list[][kMaxPath]) {
    FILE* maps = fopen("/proc/self/maps", "r");
    char line[kMaxPath + 128];
    int count = 0;
    if (maps == NULL) {
        perror("/proc/self/maps");
        exit(2);
    }
    while (fgets(line, sizeof line, maps) != NULL) {
        char* path = strchr(line, '/');
        if (path == NULL) {
            continue;
        }
        path[strcspn(path, "\n")] = '\0';
        const char* name = strrchr(path, '/') + 1;
        if (strstr(name, ".so") == NULL || Contains(list, count, path) || count == kMaxObjects) {
            continue;
        }
        snprintf(list[count++], kMaxPath, "%s", path);
    }
    fclose(maps);
    return count;
}

int main(int argc, char** argv) {
    const int countBefore = ReadObjects(before);
    struct timespec start;
    struct timespec end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int i = 1; i < argc; ++i) {
        if (dlopen(argv[i], RTLD_NOW | RTLD_LOCAL) == NULL) {
            fprintf(stderr, "load_probe: %s\n", dlerror());
            return 1;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const int countAfter = ReadObjects(after);
    int added = 0;
    for (int i = 0; i < countAfter; ++i) {
        if (!Contains(before, countBefore, after[i])) {
            printf("%s\n", after[i]);
            ++added;
        }
    }
    printf("added %d\n", added);
    printf("seconds %.9f\n",
           (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9);
    return 0;
}
