set(SNIPVAULT_STORAGE_SOURCES
  src/storage/NumberText.cpp
  src/storage/Registry.cpp
  src/storage/TextStore.cpp
  src/storage/StorageLocation.cpp
  src/storage/Storage.cpp
)
