// What the page's parts share: the kinds of event the C++ side reads, and where the page is.
// Each part of the page's side of the web backend (the other files of this folder) reads and
// changes it; nothing here knows Windows or DirectDraw.
mergeInto(LibraryManager.library, {
  $QuillmerePage: {
    // What the C++ side reads with quillmere_page_next_event (kinds as page.h numbers them).
    kKeyDown: 1,
    kKeyUp: 2,
    kAttention: 3,
    kEscape: 27,
    // How long the words on how to end it stay over the picture once it moves: 5 s of frames.
    kHintFrames: 250,
    events: [],
    wakeUp: null,      // the waiting program's resumption, while it waits
    wakeTimer: 0,
    attentive: false,  // the page is visible, has the focus and the visitor has let it move
    // False until the visitor presses Play, where the page waits for that: the visitor's device
    // asks for reduced motion ('motion'), or the page is embedded in another ('embedded').
    started: true,
    waitsFor: '',
    // Shown in a frame of another page (a blog, a gallery): the picture goes on while the
    // focus is elsewhere on that page, and Tab moves on out of the frame, as an embedded
    // player's does.
    embedded: false,
    dialogOpen: false,
    canvas: null,
    context: null,
    opened: false,     // the screen has been shown once: the page's own "Loading" words are gone
    image: null,       // ImageData over the program's RGBA page, made when the screen opens
    frames: 0,
    framesAtAttention: 0,  // data-frames when the page last came to the visitor's attention
    attentionSince: 0,     // and the time it did, on the clock of events' time stamps
    pressEnds: false,      // the pointer went down on the moving picture: its click ends it
    hintUntil: 250,        // the frame after which the words on how to end it go (kHintFrames)
    endWords: '',
    listening: false,
    ended: false,
    pointerShown: false,  // as on a desktop, the pointer is hidden over the screen until shown
  },
});
