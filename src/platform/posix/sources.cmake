# POSIX implementations of the file, code page and settings-file ports, used by the Linux program.
set(SNIPVAULT_POSIX_SOURCES
)
