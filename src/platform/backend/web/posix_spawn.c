/* A page starts no processes, and the browser's C library has no posix_spawnp: the desktop's
   ways out of the game (xdg-open) fail here with ENOSYS and log so, while the browser's own
   services take their place. */
#include <errno.h>
#include <spawn.h>

int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  (void)pid;
  (void)file;
  (void)actions;
  (void)attributes;
  (void)argv;
  (void)envp;
  return ENOSYS;
}
