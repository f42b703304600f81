// The browser side of WebPlatform: the canvas at the device pixel ratio,
// touch / mouse / wheel / keys, the real <input> laid over the field being
// edited, the history entry that turns the back gesture into the back key,
// and the page's visibility. Events go straight to the module between
// frames (kite_web_* in WebPlatform.cpp), so a tap that opens a text field
// focuses the <input> within the gesture, as phones require for their
// keyboard.
mergeInto(LibraryManager.library, {
  $KiteWeb: {
    canvas: null,
    input: null,
    finger: null,
    isTouch: false,
    fragment: '',
    mouseDown: false,
    editing: false,
    composing: false,
    ourBlur: false,
    clipboard: '',
    // Keys as the engine names them (input/KeyCode.h).
    keys: {
      'Escape': 6, 'GoBack': 6, 'BrowserBack': 6, 'Enter': 10, 'Tab': 11, 'Backspace': 12, 'Delete': 13,
      'ArrowLeft': 20, 'ArrowRight': 21, 'ArrowUp': 22, 'ArrowDown': 23, 'Home': 24, 'End': 25
    },

    call: function(name) {
      var f = Module['_' + name];
      if (f) f.apply(null, Array.prototype.slice.call(arguments, 1));
    },
    callText: function(name, text, extra) {
      var ptr = allocateUTF8(text);
      try { KiteWeb.call(name, ptr, extra | 0); } finally { _free(ptr); }
    },
    // Client (CSS) coordinates to canvas pixels.
    pixels: function(clientX, clientY) {
      var c = KiteWeb.canvas, r = c.getBoundingClientRect();
      return [(clientX - r.left) * c.width / Math.max(1, r.width),
              (clientY - r.top) * c.height / Math.max(1, r.height)];
    },
    touch: function(phase, clientX, clientY) {
      var p = KiteWeb.pixels(clientX, clientY);
      KiteWeb.call('kite_web_touch', phase, p[0], p[1]);
    },
    fitCanvas: function() {
      var c = KiteWeb.canvas, r = c.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(r.width * ratio)), h = Math.max(1, Math.round(r.height * ratio));
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
        return true;
      }
      return false;
    },
    findTouch: function(list, id) {
      for (var i = 0; i < list.length; ++i) if (list[i].identifier === id) return list[i];
      return null;
    },
    makeInput: function() {
      var input = document.createElement('input');
      input.type = 'text';
      input.id = 'rotaselect-input';
      input.setAttribute('autocomplete', 'off');
      input.setAttribute('enterkeyhint', 'done');
      input.setAttribute('aria-label', 'text field');
      // Invisible, and every touch passes through to the canvas: the
      // engine places the caret and ends editing on a tap elsewhere. 16 px
      // keeps phones from zooming in on focus.
      input.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
        'margin:0;outline:none;background:transparent;color:transparent;caret-color:transparent;' +
        'font-size:16px;pointer-events:none;z-index:1;display:none';
      input.addEventListener('compositionstart', function() { KiteWeb.composing = true; });
      input.addEventListener('compositionupdate', function(e) {
        var text = e.data || '';
        KiteWeb.callText('kite_web_composition', text, Array.from(text).length);
      });
      input.addEventListener('compositionend', function(e) {
        KiteWeb.composing = false;
        KiteWeb.callText('kite_web_composition', '', 0);
        input.value = '';
        if (e.data) KiteWeb.callText('kite_web_text', e.data, 0);
      });
      input.addEventListener('beforeinput', function(e) {
        // A soft keyboard deletes through input events, not key codes.
        var key = e.inputType === 'deleteContentBackward' ? 12 : e.inputType === 'deleteContentForward' ? 13 :
                  e.inputType === 'insertLineBreak' ? 10 : 0;
        if (key && !KiteWeb.composing) {
          e.preventDefault();
          KiteWeb.call('kite_web_key', key, 1, 0);
          KiteWeb.call('kite_web_key', key, 0, 0);
        }
      });
      input.addEventListener('input', function(e) {
        if (KiteWeb.composing || e.isComposing) return;
        var text = input.value;
        input.value = '';
        if (text) KiteWeb.callText('kite_web_text', text, 0);
      });
      input.addEventListener('blur', function() {
        // Focus that went elsewhere in the page ends editing, as a tap
        // elsewhere would; a window that lost focus keeps it.
        if (!KiteWeb.ourBlur && KiteWeb.editing && document.hasFocus()) KiteWeb.call('kite_web_input_left');
      });
      input.addEventListener('paste', KiteWeb.onPaste);
      document.body.appendChild(input);
      return input;
    },
    apple: false,
    // A key as the SDL backend delivers it: the named keys, Space and the
    // letters (by the letter the layout gives, by the key's place when that
    // is no Latin letter), with Shift / Ctrl (Cmd on Apple) as modifiers.
    // Typing itself comes through the <input>'s events, so a plain letter
    // keeps its default; pasting is the browser's own (see the paste
    // handler), so Ctrl+V and Shift+Insert are left to it. Alt and the
    // system key stay with the browser (Alt+Left is its back).
    onKey: function(e) {
      if (e.isComposing || e.keyCode === 229 || e.altKey || (e.metaKey && !KiteWeb.apple)) return;
      var ctrl = KiteWeb.apple ? e.metaKey : e.ctrlKey;
      var code = KiteWeb.keys[e.key] || 0, prevent = code !== 0;
      if (!code && e.key === ' ') {
        code = 14;
        prevent = !KiteWeb.editing;
      } else if (!code) {
        var letter = /^[a-zA-Z]$/.test(e.key) ? e.key.toUpperCase()
                   : ctrl && /^Key[A-Z]$/.test(e.code) ? e.code.charAt(3) : '';
        if (!letter) return;
        if (ctrl && letter === 'V') return;
        code = letter.charCodeAt(0);
        prevent = ctrl;
      }
      if (prevent) e.preventDefault();
      var mods = (e.shiftKey ? 1 : 0) | (ctrl ? 2 : 0);
      KiteWeb.call('kite_web_key', code, e.type === 'keydown' ? 1 : 0, mods);
    },
    // A paste: the browser hands its text out with the event, lines and
    // all (the <input> itself would join them); the field pastes it by its
    // own rules.
    onPaste: function(e) {
      var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
      if (!KiteWeb.editing) return;
      e.preventDefault();
      if (!text) return;
      KiteWeb.clipboard = text;
      KiteWeb.callText('kite_web_paste', text, 0);
    },
    // A text file dropped on the page, read as the desktop reads one.
    onDrop: function(e) {
      e.preventDefault();
      KiteWeb.readTextFile(e.dataTransfer && e.dataTransfer.files);
    },
    readTextFile: function(files) {
      if (!files || !files.length) return;
      var file = files[0];
      var refused = function() { KiteWeb.callText('kite_web_drop_refused', file.name, 0); };
      if (file.size > (4 << 20)) return refused();
      file.text().then(function(text) {
        var name = allocateUTF8(file.name);
        try { KiteWeb.callText('kite_web_dropped', text, name); } finally { _free(name); }
      }, refused);
    },
    pushHistory: function() {
      if (!(history.state && history.state.rotaselect)) history.pushState({ rotaselect: 1 }, '');
    }
  },

  kite_web_setup__deps: ['$KiteWeb'],
  kite_web_setup: function(selectorPtr) {
    var canvas = document.querySelector(UTF8ToString(selectorPtr));
    if (!canvas) return 0;
    KiteWeb.canvas = canvas;
    KiteWeb.apple = /Mac|iPhone|iPad|iPod/.test(navigator.platform || '');
    KiteWeb.fitCanvas();
    KiteWeb.input = KiteWeb.makeInput();

    // A link that opens the app with data carries it after '#': taken once,
    // and gone from the address so a reload does not open it again.
    KiteWeb.fragment = location.hash ? location.hash.substring(1) : '';
    if (location.hash) history.replaceState(history.state, '', location.pathname + location.search);

    var opts = { passive: false };
    canvas.addEventListener('touchstart', function(e) {
      e.preventDefault();
      if (KiteWeb.finger !== null) return;
      var t = e.changedTouches[0];
      KiteWeb.finger = t.identifier;
      KiteWeb.isTouch = true;
      KiteWeb.touch(0, t.clientX, t.clientY);
    }, opts);
    canvas.addEventListener('touchmove', function(e) {
      e.preventDefault();
      var t = KiteWeb.finger === null ? null : KiteWeb.findTouch(e.changedTouches, KiteWeb.finger);
      if (t) KiteWeb.touch(1, t.clientX, t.clientY);
    }, opts);
    var touchEnd = function(e) {
      e.preventDefault();
      var t = KiteWeb.finger === null ? null : KiteWeb.findTouch(e.changedTouches, KiteWeb.finger);
      if (!t) return;
      KiteWeb.finger = null;
      if (e.type === 'touchcancel') KiteWeb.call('kite_web_touch_cancelled');
      else KiteWeb.touch(2, t.clientX, t.clientY);
    };
    canvas.addEventListener('touchend', touchEnd, opts);
    canvas.addEventListener('touchcancel', touchEnd, opts);

    // The mouse (and a pen) is a finger on its left button. Touches come
    // through the touch events above.
    canvas.addEventListener('mousedown', function(e) { e.preventDefault(); });
    canvas.addEventListener('pointerdown', function(e) {
      if (e.pointerType === 'touch' || e.button !== 0 || KiteWeb.mouseDown || KiteWeb.finger !== null) return;
      KiteWeb.mouseDown = true;
      try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      KiteWeb.touch(0, e.clientX, e.clientY);
    });
    // Without a button down the mouse hovers (buttons lift, the pointer
    // takes the look of what is under it).
    canvas.addEventListener('pointermove', function(e) {
      if (e.pointerType === 'touch') return;
      if (KiteWeb.mouseDown) {
        KiteWeb.touch(1, e.clientX, e.clientY);
      } else {
        var p = KiteWeb.pixels(e.clientX, e.clientY);
        KiteWeb.call('kite_web_hover', p[0], p[1]);
      }
    });
    canvas.addEventListener('pointerleave', function(e) {
      if (e.pointerType !== 'touch' && !KiteWeb.mouseDown) KiteWeb.call('kite_web_mouse_left');
    });
    canvas.addEventListener('pointerup', function(e) {
      if (e.pointerType === 'touch' || e.button !== 0 || !KiteWeb.mouseDown) return;
      KiteWeb.mouseDown = false;
      KiteWeb.touch(2, e.clientX, e.clientY);
    });
    var mouseLost = function(e) {
      if (e.pointerType === 'touch' || !KiteWeb.mouseDown) return;
      KiteWeb.mouseDown = false;
      KiteWeb.call('kite_web_touch_cancelled');
    };
    canvas.addEventListener('pointercancel', mouseLost);
    canvas.addEventListener('lostpointercapture', mouseLost);
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    canvas.addEventListener('wheel', function(e) {
      e.preventDefault();
      // In notches of a mouse wheel: lines come three to a notch, pixels
      // about a hundred.
      var per = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 1 : 100;
      var p = KiteWeb.pixels(e.clientX, e.clientY);
      KiteWeb.call('kite_web_scroll', p[0], p[1], e.deltaX / per, e.deltaY / per);
    }, opts);

    window.addEventListener('dragover', function(e) { e.preventDefault(); });
    window.addEventListener('drop', KiteWeb.onDrop);
    window.addEventListener('keydown', KiteWeb.onKey);
    window.addEventListener('keyup', KiteWeb.onKey);
    window.addEventListener('focus', function() {
      if (KiteWeb.editing && document.activeElement !== KiteWeb.input) KiteWeb.input.focus();
    });

    // The new size is applied in the next frame, which draws it at once: a
    // canvas resized here would show blank until then.
    var resized = function() { KiteWeb.call('kite_web_resized'); };
    window.addEventListener('resize', resized);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', resized);
    if (window.ResizeObserver) new ResizeObserver(resized).observe(canvas);
    // A zoom or a move to a screen of another density changes the ratio
    // without always resizing the page.
    var watchRatio = function() {
      var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var changed = function() { query.removeEventListener('change', changed); resized(); watchRatio(); };
      query.addEventListener('change', changed);
    };
    if (window.matchMedia) watchRatio();

    document.addEventListener('visibilitychange', function() {
      KiteWeb.call('kite_web_visibility', document.visibilityState === 'visible' ? 1 : 0);
    });
    // The back gesture (or button) leaves the entry pushed here; it is the
    // back key, and the entry is pushed again unless the app ended.
    window.addEventListener('popstate', function() {
      if (history.state && history.state.rotaselect) return;
      KiteWeb.call('kite_web_back');
    });
    KiteWeb.pushHistory();
    return 1;
  },

  kite_web_fit_canvas__deps: ['$KiteWeb'],
  kite_web_fit_canvas: function() { return KiteWeb.canvas && KiteWeb.fitCanvas() ? 1 : 0; },

  kite_web_canvas_width__deps: ['$KiteWeb'],
  kite_web_canvas_width: function() { return KiteWeb.canvas ? KiteWeb.canvas.width : 0; },
  kite_web_canvas_height__deps: ['$KiteWeb'],
  kite_web_canvas_height: function() { return KiteWeb.canvas ? KiteWeb.canvas.height : 0; },

  kite_web_keep_history__deps: ['$KiteWeb'],
  kite_web_keep_history: function() {
    KiteWeb.pushHistory();
  },

  // The app ended: leave the page the way the user came, and say so if
  // there is nowhere to go back to.
  kite_web_leave__deps: ['$KiteWeb'],
  kite_web_leave: function() {
    if (KiteWeb.input) KiteWeb.input.blur();
    var steps = history.state && history.state.rotaselect ? 2 : 1;
    history.go(-steps);
    setTimeout(function() {
      if (window.rotaselect && window.rotaselect.showClosed) window.rotaselect.showClosed();
    }, 500);
  },

  kite_web_place_input__deps: ['$KiteWeb'],
  kite_web_place_input: function(x, y, w, h, numeric) {
    var input = KiteWeb.input, c = KiteWeb.canvas;
    if (!input || !c) return;
    var r = c.getBoundingClientRect(), sx = r.width / Math.max(1, c.width), sy = r.height / Math.max(1, c.height);
    input.style.left = (r.left + x * sx) + 'px';
    input.style.top = (r.top + y * sy) + 'px';
    input.style.width = Math.max(1, w * sx) + 'px';
    input.style.height = Math.max(1, h * sy) + 'px';
    input.setAttribute('inputmode', numeric ? 'numeric' : 'text');
    input.setAttribute('autocapitalize', numeric ? 'off' : 'sentences');
    input.style.display = 'block';
    KiteWeb.editing = true;
    if (document.activeElement !== input) {
      input.value = '';
      input.focus();
    }
  },

  kite_web_hide_input__deps: ['$KiteWeb'],
  kite_web_hide_input: function() {
    var input = KiteWeb.input;
    KiteWeb.editing = false;
    KiteWeb.composing = false;
    if (!input) return;
    KiteWeb.ourBlur = true;
    input.blur();
    KiteWeb.ourBlur = false;
    input.value = '';
    input.style.display = 'none';
  },

  kite_web_set_clipboard__deps: ['$KiteWeb'],
  kite_web_set_clipboard: function(textPtr) {
    var text = UTF8ToString(textPtr);
    KiteWeb.clipboard = text;
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).catch(function() {});
  },

  // The browser hands the clipboard out only on a paste; this is the last
  // text pasted or copied in the page.
  kite_web_get_clipboard__deps: ['$KiteWeb'],
  kite_web_get_clipboard: function() { return allocateUTF8(KiteWeb.clipboard); },

  kite_web_take_fragment__deps: ['$KiteWeb'],
  kite_web_take_fragment: function() {
    var fragment = KiteWeb.fragment || '';
    KiteWeb.fragment = '';
    return allocateUTF8(fragment);
  },

  // A link to the app (its page, none of the address's parameters) with
  // the fragment: on the clipboard, and offered to the share sheet where
  // the browser has one. Runs within the tap that asked for it.
  kite_web_share_link__deps: ['$KiteWeb'],
  kite_web_share_link: function(fragmentPtr) {
    var url = location.origin + location.pathname + '#' + UTF8ToString(fragmentPtr);
    var handed = false;
    KiteWeb.clipboard = url;
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(url).catch(function() {});
      handed = true;
    }
    if (navigator.share && (KiteWeb.isTouch || !handed)) {
      navigator.share({ title: 'Rotaselect', url: url }).catch(function() {});
      handed = true;
    }
    return handed ? 1 : 0;
  },

  // The browser's file picker for a list of titles; the file it gives goes
  // the way of a dropped one. The tap that asked for it is still the user's
  // gesture here, which the browser requires.
  kite_web_pick_text_file__deps: ['$KiteWeb'],
  kite_web_pick_text_file: function() {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.txt,.csv,text/plain,text/csv';
    input.style.display = 'none';
    input.addEventListener('change', function() {
      KiteWeb.readTextFile(input.files);
      input.remove();
    });
    document.body.appendChild(input);
    input.click();
  },

  kite_web_set_cursor__deps: ['$KiteWeb'],
  kite_web_set_cursor: function(kind) {
    if (KiteWeb.canvas) KiteWeb.canvas.style.cursor = kind === 1 ? 'pointer' : kind === 2 ? 'text' : 'default';
  },

  kite_web_frame_drawn: function() {
    if (window.rotaselect && window.rotaselect.markReady) window.rotaselect.markReady();
  },

  kite_web_show_page__deps: ['$KiteWeb'],
  kite_web_show_page: function(whatPtr) {
    var what = UTF8ToString(whatPtr);
    if (window.rotaselect && window.rotaselect.showProblem) window.rotaselect.showProblem(what);
  },

  // Every printed line goes to console.log as the desktop prints it, so a
  // test reads the same text at every level.
  kite_web_log: function(linePtr) {
    console.log(UTF8ToString(linePtr));
  },

  kite_web_requested_log_level: function() {
    var wanted = '';
    try { wanted = (new URLSearchParams(location.search).get('log') || '').toLowerCase(); } catch (e) {}
    return wanted === 'debug' ? 0 : wanted === 'info' ? 1 : wanted === 'error' ? 3 : 2;
  }
});
