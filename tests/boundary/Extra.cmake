# Only a 32-bit process can run out of address space for a document whose size fits an int.
kalt_case_apart(LargeDocument.AWholeJobTooLargeToCopyGivesOutOfMemoryAndTheProviderPrintsItOnceMemoryIsBack)
