/* Preloaded into the game by the window test in sanitizer builds: dlclose() does nothing, so the GL
 * driver SDL opens stays mapped until the process ends. LeakSanitizer checks at exit; by then a driver
 * that was closed has no name left, and what it keeps for the whole process could not be told apart
 * from the game's own leaks nor suppressed by its library. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
