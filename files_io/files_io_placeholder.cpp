// Keeps the files_io library non-empty until its first sources arrive.
namespace dsq { int files_io_anchor = 0; }
