"""Random generator of valid Tavro programs on which both targets must agree.

`generate(seed, families)` returns a `Generated` with the program text and the lines that each
target must print. The expected lines come from running the generated syntax tree in the small
interpreter of `tavro_ast`. One function per construct family (`FAMILIES`) adds a snippet: top-level
declarations and statements. A program is made of a few snippets of the chosen families.
"""

import random
import sys

sys.setrecursionlimit(20000)  # deeply nested generated expressions are walked recursively

from tavro_ast import (
    AugAssign, Assign, Bin, Break, Call, ClassDecl, Comment, Continue, DictLit, DoWhile, ExprStmt,
    Field, For, ForIn, Func, If, Index, Interp, Interpreter, Let, Lit, ListLit, MCall, Member, Name,
    Paren, Print, Raw, Reject, Return, Switch, Ternary, This, Try, Unary, While, program_text,
)

INT = "int"
STR = "string"
BOOL = "bool"
LINT = "list<int>"
LSTR = "list<string>"
DICT = "dict<string, int>"

WORDS = ["ab", "cd", "xy", "hello", "tavro", "Zed", "a-b", "q", "mix", "one two", "ice", "r2d2", "x,y",
         "end", "é", "naïve", " pad ", "K", "ok", "lo", "it's", 'say "hi"', "back\\slash", "tab\there",
         "two\nlines", "ü-ß", "{b}", "a$b", "日本", "%s", "{0}", "100%", "cost ${x"]
KEYS = ["ka", "kb", "kc", "name", "size", "x1", "y_2", "zz", "first", "key"]
SEPARATORS = [",", "-", " ", ", ", "ab", "x"]

# Names that mean something to Python or JavaScript (keywords, built-ins, names the generated code
# relies on) but are ordinary identifiers in Tavro.
RESERVED_NAMES = [
    "var", "function", "lambda", "def", "pass", "raise", "from", "as", "is", "with", "global",
    "nonlocal", "del", "yield", "assert", "async", "await", "elif", "except", "None", "True", "False",
    "self", "new", "delete", "typeof", "instanceof", "void", "enum", "static", "implements",
    "interface", "package", "private", "protected", "public", "super", "debugger", "export", "throw",
    "arguments", "eval", "undefined", "NaN", "Infinity", "Object", "Array", "Number", "String",
    "Boolean", "Math", "console", "process", "require", "module", "exports", "Buffer", "JSON",
    "Symbol", "Error", "Map", "Set", "Promise", "range", "sum", "map", "object", "type", "isinstance",
    "Exception", "math", "set", "tuple", "id", "iter", "next", "globals", "locals", "vars", "open",
    "exec", "hash", "repr", "chr", "ord", "sorted", "zip", "_tavro_datetime", "let_", "var_", "_",
    "constructor_", "prototype", "hasOwnProperty", "toString", "valueOf", "length", "builtins",
    "print_", "_x", "x_", "_self", "None_", "lambda_",
]
# Names with two leading underscores: Python treats them specially inside a class body (private
# names are mangled; __dict__ and __class__ are the object's own machinery).
DUNDER_NAMES = [
    "__x", "__count", "__tavro_nc", "__tavro_iter", "__tavro_type_of", "__tavro_switch_0",
    "__tavro_input", "__init__", "__len__", "__class__", "__dict__", "__name__", "__proto__",
    "__main__", "__str__", "__eq__", "__hash__", "__module__", "__slots__", "__doc__",
]
DUNDER_CLASS_NAMES = ["__K", "__Box", "__dict__", "__main__", "__object__", "__class__", "__name__", "__tavro_C"]
RESERVED_CLASS_NAMES = [
    "lambda", "Exception", "def", "function", "None", "True", "var", "Object", "Array", "Error",
    "Map", "Symbol", "Promise", "object", "type", "Math", "console", "self", "super", "new", "typeof",
    "String", "Number", "Boolean", "Set", "JSON", "Date", "str_", "pass", "yield", "await", "static",
    "arguments", "eval", "undefined", "dict_", "list_", "_", "Function", "RegExp", "Reflect",
]
BUILTIN_METHOD_NAMES = [
    "size", "join", "get", "upper", "keys", "append", "indexOf", "first", "last", "contains", "pop",
    "split", "count", "replace", "values", "items", "clear", "is_empty", "slice", "substring",
    "remove", "put", "merge", "copy", "lower", "trim", "sort", "reverse", "insert", "extend",
    "starts_with", "ends_with", "pad_left", "repeat", "removeAt", "contains_key", "to_int",
    "capitalize", "title", "length", "push", "toUpperCase", "strip", "find", "index", "includes",
    "splice", "charAt", "toString", "hasOwnProperty", "ltrim", "rtrim", "is_alpha", "to_bool",
]


class Var:
    def __init__(self, name, type_, mutable=True):
        self.name, self.type, self.mutable = name, type_, mutable


class ClassInfo:
    def __init__(self, name, base=None):
        self.name, self.base = name, base
        self.fields = []  # (name, type)
        self.methods = {}  # name -> (param types, return type)
        self.ctor = None  # list of param types or None


class Program:
    """What the snippets add: statements before the declarations, declarations, main statements."""

    def __init__(self, rng):
        self.rng = rng
        self.before = []
        self.decls = []
        self.stmts = []
        self.used = set()
        self.counter = 0
        self.functions = {}  # name -> (param types, return type) of pure callable functions
        self.impure_methods = set()  # names of methods that change fields (in any class)
        self.local_names = set()  # names given to variables by reuse_or_fresh
        self.const_fields = set()
        self.classes = {}  # name -> ClassInfo usable in expressions
        self.allow_neg_zero = False
        self.allow_bool_print = False
        self.allow_float_print = False
        self.top_level = rng.random() < 0.4
        self.agreement_only = False  # no expected lines: the targets must agree with each other
        self.python_limit = None  # what Python must do with deep nesting: see fam_deep_nesting

    def fresh(self, prefix):
        self.counter += 1
        name = prefix + str(self.counter)
        self.used.add(name)
        return name

    def reserved(self, pool, prefix):
        candidates = [n for n in pool if n not in self.used]
        if not candidates:
            return self.fresh(prefix)
        name = self.rng.choice(candidates)
        self.used.add(name)
        return name


class Ctx:
    """Generation context: visible variables, the enclosing function and class."""

    def __init__(self, prog, cls=None, ret=None):
        self.prog = prog
        self.rng = prog.rng
        self.scopes = [[]]
        self.cls = cls
        self.ret = ret
        self.loop = 0

    def child(self):
        c = Ctx(self.prog, self.cls, self.ret)
        c.scopes = self.scopes + [[]]
        c.loop = self.loop
        return c

    def declare(self, name, type_, mutable=True):
        self.scopes[-1].append(Var(name, type_, mutable))

    def visible(self, type_=None, mutable=False):
        seen = {}
        for scope in self.scopes:
            for v in scope:
                seen[v.name] = v
        return [v for v in seen.values() if (type_ is None or v.type == type_) and (not mutable or v.mutable)]

    def outer_names(self):
        """Names declared in enclosing scopes but not in the innermost one: a declaration may
        reuse them and hide the outer variable."""
        inner = {v.name for v in self.scopes[-1]}
        return sorted({v.name for scope in self.scopes[:-1] for v in scope} - inner)

    def pick_var(self, type_, mutable=False):
        vs = self.visible(type_, mutable)
        return self.rng.choice(vs) if vs else None


# ---------------------------------------------------------------------------------------------
# Typed expressions


def reuse_or_fresh(ctx, prefix):
    """A fresh name; now and then the name of an outer variable, which the new one hides, or of a
    variable of a block that has ended."""
    rng = ctx.rng
    names = ctx.outer_names()
    if names and rng.random() < 0.3:
        return rng.choice(names)
    visible = {v.name for v in ctx.visible()}
    ended = sorted(ctx.prog.local_names - visible)
    if ended and rng.random() < 0.2:
        return rng.choice(ended)
    name = ctx.prog.fresh(prefix)
    ctx.prog.local_names.add(name)
    return name


def small_int(rng):
    if rng.random() < 0.03:
        return Raw("007", 7)
    return Lit(rng.choice([0, 1, 2, 3, 5, 7, 10, 12, 25, 99, -1, -4, -9]))


def word(rng):
    return Lit(rng.choice(WORDS))


def gen(ctx, t, d=2):
    if t == INT:
        return gen_int(ctx, d)
    if t == STR:
        return gen_str(ctx, d)
    if t == BOOL:
        return gen_bool(ctx, d)
    if t == LINT:
        return gen_list(ctx, INT, d)
    if t == LSTR:
        return gen_list(ctx, STR, d)
    if t == DICT:
        return gen_dict(ctx, d)
    if t in ctx.prog.classes:
        return construct(ctx, ctx.prog.classes[t], d)
    raise AssertionError(t)


def gen_int(ctx, d):
    rng = ctx.rng
    v = ctx.pick_var(INT)
    if d <= 0 or rng.random() < 0.25:
        return Name(v.name) if v and rng.random() < 0.6 else small_int(rng)
    k = rng.randrange(13)
    if k <= 2:
        op = rng.choice(["+", "-", "+", "*"])
        right = small_int(rng) if op == "*" else gen_int(ctx, d - 1)
        return Bin(op, gen_int(ctx, d - 1), right)
    if k == 3:
        return Bin("%", Call("abs", [gen_int(ctx, d - 1)]), Bin("+", Call("abs", [gen_int(ctx, d - 1)]), Lit(1)))
    if k == 4:
        return Call("len", [gen(ctx, rng.choice([STR, LINT, LSTR, DICT]), d - 1)])
    if k == 5:
        return call_minmax(ctx, d)
    if k == 6:
        return Ternary(gen_bool(ctx, d - 1), gen_int(ctx, d - 1), gen_int(ctx, d - 1))
    if k == 7:
        s = gen_str(ctx, d - 1)
        return MCall(s, rng.choice(["count", "indexOf"]), [Lit(rng.choice(["a", "b", "l", "o", ","]))])
    if k == 8:
        xs = gen_list(ctx, INT, d - 1)
        return MCall(xs, "indexOf", [gen_int(ctx, d - 1)])
    if k == 9:
        dd = gen_dict(ctx, d - 1)
        if rng.random() < 0.5:
            return MCall(dd, "get", [Lit(rng.choice(KEYS)), gen_int(ctx, d - 1)])
        return MCall(dd, "size", [])
    if k == 10:
        xs = ctx.pick_var(LINT)
        if xs:
            return Index(Name(xs.name), Bin("%", Call("abs", [gen_int(ctx, d - 1)]), Call("len", [Name(xs.name)])))
        return Call("len", [gen_list(ctx, INT, d - 1)])
    if k == 11:
        call = call_program_function(ctx, INT, d)
        if call:
            return call
        return Bin("+", gen_int(ctx, d - 1), small_int(rng))
    call = call_object_method(ctx, INT, d)
    if call:
        return call
    if rng.random() < 0.3:
        return Bin("??", gen_int(ctx, d - 1), gen_int(ctx, d - 1))
    return Unary("-", gen_int(ctx, d - 1)) if rng.random() < 0.3 else small_int(rng)


def call_minmax(ctx, d):
    name = ctx.rng.choice(["min", "max", "abs"])
    if name == "abs":
        return Call("abs", [gen_int(ctx, d - 1)])
    return Call(name, [gen_int(ctx, d - 1), gen_int(ctx, d - 1)])


def call_program_function(ctx, t, d):
    options = [(n, sig) for n, sig in ctx.prog.functions.items() if sig[1] == t]
    if not options:
        return None
    name, (params, _) = ctx.rng.choice(options)
    return Call(name, [gen(ctx, p, d - 1) for p in params])


def call_object_method(ctx, t, d):
    rng = ctx.rng
    options = []
    for v in ctx.visible():
        info = ctx.prog.classes.get(v.type)
        if info is None:
            continue
        for m, (params, ret) in all_methods(ctx.prog, info).items():
            # A method that changes its object stays out of expressions: how often a receiver or
            # argument runs is a known fault family of its own (eval_order).
            if ret == t and m not in ctx.prog.impure_methods:
                options.append((v, m, params))
    if not options:
        return None
    v, m, params = rng.choice(options)
    return MCall(Name(v.name), m, [gen(ctx, p, d - 1) for p in params])


def all_methods(prog, info):
    chain = []
    while info is not None:
        chain.append(info)
        info = prog.classes.get(info.base) if info.base else None
    out = {}
    for c in reversed(chain):
        out.update(c.methods)
    return out


def gen_str(ctx, d):
    rng = ctx.rng
    v = ctx.pick_var(STR)
    if d <= 0 or rng.random() < 0.25:
        return Name(v.name) if v and rng.random() < 0.6 else word(rng)
    k = rng.randrange(10)
    if k <= 1:
        return Bin("+", gen_str(ctx, d - 1), gen_str(ctx, d - 1))
    if k == 2:
        return Call("str", [gen_int(ctx, d - 1)])
    if k == 3:
        s = gen_str(ctx, d - 1)
        m = rng.choice(["upper", "lower", "trim", "ltrim", "rtrim", "capitalize"])
        return MCall(s, m, [])
    if k == 4:
        s = gen_str(ctx, d - 1)
        m = rng.choice(["substring", "repeat", "replace", "pad_left", "pad_right"])
        if m == "substring":
            args = [Lit(rng.randint(0, 3))] + ([Lit(rng.randint(3, 8))] if rng.random() < 0.5 else [])
        elif m == "repeat":
            args = [Lit(rng.randint(0, 3))]
        elif m == "replace":
            args = [Lit(rng.choice(["a", "l", "o", "ab", ","])), gen_str(ctx, 0)]
        else:
            args = [Lit(rng.randint(0, 9))] + ([Lit(rng.choice(["*", "0", ".", "é"]))] if rng.random() < 0.6 else [])
        return MCall(s, m, args)
    if k == 5:
        return MCall(Lit(rng.choice(SEPARATORS)), "join", [gen_list(ctx, STR, d - 1)])
    if k == 6:
        return Ternary(gen_bool(ctx, d - 1), gen_str(ctx, d - 1), gen_str(ctx, d - 1))
    if k == 7:
        return gen_interp(ctx, d - 1)
    if k == 8:
        call = call_program_function(ctx, STR, d) or call_object_method(ctx, STR, d)
        if call:
            return call
        return Bin("??", gen_str(ctx, d - 1), word(rng))
    xs = ctx.pick_var(LSTR)
    if xs:
        return Index(Name(xs.name), Bin("%", Call("abs", [gen_int(ctx, d - 1)]), Call("len", [Name(xs.name)])))
    return word(rng)


def gen_interp(ctx, d, pieces=None):
    rng = ctx.rng
    parts = []
    for _ in range(pieces or rng.randint(1, 3)):
        if rng.random() < 0.7:
            parts.append(rng.choice(["n=", " ", "[", "]", "x", ": ", "é"]))
        parts.append(interp_expr(ctx, d))
    return Interp(parts)


def interp_expr(ctx, d):
    """An expression that may stand inside ${...}: no quotes and no braces."""
    rng = ctx.rng
    v = ctx.pick_var(rng.choice([INT, STR]))
    if v and rng.random() < 0.6:
        base = Name(v.name)
    else:
        base = small_int(rng)
    if d > 0 and rng.random() < 0.4:
        other = ctx.pick_var(INT)
        if isinstance(base, Name) and ctx.pick_var(STR) and v.type == STR:
            return MCall(base, rng.choice(["upper", "lower", "trim"]), [])
        return Bin(rng.choice(["+", "*", "-"]), base if v is None or v.type == INT else Lit(2),
                   Name(other.name) if other else small_int(rng))
    return base


def gen_bool(ctx, d):
    rng = ctx.rng
    if d <= 0 or rng.random() < 0.15:
        v = ctx.pick_var(BOOL)
        if v and rng.random() < 0.5:
            return Name(v.name)
        return Bin(rng.choice(["<", ">", "==", "!=", "<=", ">="]), gen_int(ctx, 0), gen_int(ctx, 0))
    k = rng.randrange(8)
    if k <= 1:
        return Bin(rng.choice(["<", ">", "==", "!=", "<=", ">="]), gen_int(ctx, d - 1), gen_int(ctx, d - 1))
    if k == 2:
        return Bin(rng.choice(["==", "!=", "<", ">"]), gen_str(ctx, d - 1), gen_str(ctx, d - 1))
    if k == 3:
        return Bin(rng.choice(["and", "or", "&&", "||"]), gen_bool(ctx, d - 1), gen_bool(ctx, d - 1))
    if k == 4:
        return Unary(rng.choice(["not", "!"]), gen_bool(ctx, d - 1))
    if k == 5:
        s = gen_str(ctx, d - 1)
        m = rng.choice(["contains", "starts_with", "ends_with"])
        return MCall(s, m, [Lit(rng.choice(["a", "l", "x", "", "ab", "é"]))])
    if k == 6:
        if rng.random() < 0.5:
            return MCall(gen_list(ctx, INT, d - 1), "contains", [gen_int(ctx, d - 1)])
        return MCall(gen_dict(ctx, d - 1), "contains_key", [Lit(rng.choice(KEYS))])
    return MCall(gen(ctx, rng.choice([LINT, DICT]), d - 1), "is_empty", [])


def gen_list(ctx, elem, d):
    rng = ctx.rng
    t = LINT if elem == INT else LSTR
    v = ctx.pick_var(t)
    if v and rng.random() < 0.5:
        base = Name(v.name)
        if d > 0 and rng.random() < 0.3:
            if rng.random() < 0.5:
                return MCall(base, "copy", [])
            return MCall(base, "slice", [Lit(rng.randint(0, 2))])
        return base
    if elem == STR and d > 0 and rng.random() < 0.3:
        return MCall(gen_str(ctx, d - 1), "split", [Lit(rng.choice(SEPARATORS))])
    if d > 0 and rng.random() < 0.2:
        return MCall(gen_dict(ctx, d - 1), "keys" if elem == STR else "values", [])
    n = rng.randint(1, 4)
    return ListLit([gen(ctx, elem, max(0, d - 2)) for _ in range(n)])


def gen_dict(ctx, d):
    rng = ctx.rng
    v = ctx.pick_var(DICT)
    if v and rng.random() < 0.6:
        return Name(v.name)
    if v and d > 0 and rng.random() < 0.3:
        return MCall(Name(v.name), "merge", [gen_dict(ctx, d - 1)])
    keys = rng.sample(KEYS, rng.randint(1, 3))
    return DictLit([(Lit(k), gen_int(ctx, max(0, d - 2))) for k in keys])


def construct(ctx, info, d):
    params = ctor_params(ctx.prog, info)
    return Call(info.name, [gen(ctx, p, d - 1) for p in params])


def ctor_params(prog, info):
    while info is not None:
        if info.ctor is not None:
            return info.ctor
        info = prog.classes.get(info.base) if info.base else None
    return []


def printable(ctx, d=2):
    t = ctx.rng.choice([INT, STR, STR, INT])
    return Print(gen(ctx, t, d))


# ---------------------------------------------------------------------------------------------
# Random statements


def gen_block(ctx, n, d=2):
    out = []
    for _ in range(n):
        out.extend(gen_stmt(ctx, d))
    return out


def gen_stmt(ctx, d):
    rng = ctx.rng
    k = rng.randrange(12 if d > 0 else 5)
    if k == 0:
        t = rng.choice([INT, STR, LINT, LSTR, DICT, BOOL])
        name = reuse_or_fresh(ctx, "v")
        stmt = Let(name, gen(ctx, t, 2), t if rng.random() < 0.5 else None, const=rng.random() < 0.1)
        ctx.declare(name, t, mutable=not stmt.const)
        return [stmt]
    if k == 1:
        v = ctx.pick_var(None, mutable=True)
        if v:
            return [Assign(Name(v.name), gen(ctx, v.type, 2))]
        return [printable(ctx)]
    if k == 2:
        v = ctx.pick_var(INT, mutable=True)
        if v:
            op = rng.choice(["+", "-", "*", "++", "--"])
            if op in ("++", "--"):
                return [AugAssign(Name(v.name), op[0])]
            return [AugAssign(Name(v.name), op, small_int(rng) if op == "*" else gen_int(ctx, 1))]
        s = ctx.pick_var(STR, mutable=True)
        if s:
            return [AugAssign(Name(s.name), "+", gen_str(ctx, 1))]
        return [printable(ctx)]
    if k == 3:
        return [printable(ctx)]
    if k == 4:
        return list_or_dict_update(ctx)
    if k == 5:
        return [If(gen_bool(ctx, 2), gen_block(ctx.child(), rng.randint(1, 2), d - 1),
                   [(gen_bool(ctx, 1), gen_block(ctx.child(), 1, d - 1)) for _ in range(rng.randint(0, 2))],
                   gen_block(ctx.child(), rng.randint(1, 2), d - 1) if rng.random() < 0.6 else None)]
    if k == 6:
        return counted_while(ctx, d)
    if k == 7:
        return [c_for(ctx, d)]
    if k == 8:
        var = reuse_or_fresh(ctx, "it")
        t = rng.choice([LINT, LSTR, DICT])
        inner = ctx.child()
        inner.declare(var, STR if t != LINT else INT, mutable=False)
        inner.loop += 1
        body = gen_block(inner, rng.randint(1, 2), d - 1)
        return [ForIn(var, gen(ctx, t, 1), body)]
    if k == 9:
        return [gen_switch(ctx, d)]
    if k == 10:
        return [gen_try(ctx, d)]
    if ctx.loop and rng.random() < 0.5:
        return [If(gen_bool(ctx, 1), [rng.choice([Break(), Continue()])])]
    return [printable(ctx)]


def list_or_dict_update(ctx):
    rng = ctx.rng
    xs = ctx.pick_var(rng.choice([LINT, LSTR]))
    if xs:
        elem = INT if xs.type == LINT else STR
        n = Name(xs.name)
        k = rng.randrange(6)
        if k == 0:
            return [ExprStmt(MCall(n, "append", [gen(ctx, elem, 1)]))]
        if k == 1:
            return [If(Bin(">", Call("len", [n]), Lit(1)), [ExprStmt(MCall(n, "pop", []))])]
        if k == 2:
            return [ExprStmt(MCall(n, "insert", [Lit(0), gen(ctx, elem, 1)]))]
        if k == 3:
            store = Assign(Index(n, Lit(0)), gen(ctx, elem, 1))
            if rng.random() < 0.5:
                store = AugAssign(Index(n, Lit(0)), "+", gen(ctx, elem, 1))
            elif elem == INT and rng.random() < 0.5:
                store = AugAssign(Index(n, Lit(0)), rng.choice(["+", "-"]))
            return [If(Bin(">", Call("len", [n]), Lit(0)), [store])]
        if k == 4:
            return [ExprStmt(MCall(n, "extend", [gen(ctx, xs.type, 1)]))]
        return [ExprStmt(MCall(n, "remove", [gen(ctx, elem, 1)]))]
    dv = ctx.pick_var(DICT)
    if dv:
        n = Name(dv.name)
        k = rng.randrange(4)
        if k == 0:
            return [Assign(Index(n, Lit(rng.choice(KEYS))), gen_int(ctx, 1))]
        if k == 3:
            key = Lit(rng.choice(KEYS))
            return [If(MCall(n, "contains_key", [key]), [AugAssign(Index(n, key), rng.choice(["+", "-", "*"]), small_int(rng))])]
        if k == 1:
            return [ExprStmt(MCall(n, "put", [Lit(rng.choice(KEYS)), gen_int(ctx, 1)]))]
        return [ExprStmt(MCall(n, "remove", [Lit(rng.choice(KEYS))]))]
    return [printable(ctx)]


def counted_while(ctx, d):
    rng = ctx.rng
    i = ctx.prog.fresh("w")
    inner = ctx.child()
    inner.declare(i, INT, mutable=False)
    inner.loop += 1
    body = [AugAssign(Name(i), "+")] + gen_block(inner, rng.randint(1, 3), d - 1)
    if rng.random() < 0.3:
        return [Let(i, Lit(0)), DoWhile(body, Bin("<", Name(i), Lit(rng.randint(1, 5))))]
    ctx.declare(i, INT, mutable=False)
    return [Let(i, Lit(0)), While(Bin("<", Name(i), Lit(rng.randint(0, 5))), body)]


def c_for(ctx, d, body_fn=None):
    rng = ctx.rng
    i = ctx.prog.fresh("i")
    inner = ctx.child()
    inner.declare(i, INT, mutable=False)
    inner.loop += 1
    body = body_fn(inner, i) if body_fn else gen_block(inner, rng.randint(1, 3), d - 1)
    step = rng.choice([AugAssign(Name(i), "+"), AugAssign(Name(i), "+", Lit(2)), Assign(Name(i), Bin("+", Name(i), Lit(1)))])
    return For(Let(i, Lit(rng.randint(0, 1))), Bin("<", Name(i), Lit(rng.randint(1, 6))), step, body)


def gen_switch(ctx, d):
    rng = ctx.rng
    if rng.random() < 0.5:
        vals = rng.sample(range(-2, 6), rng.randint(1, 3))
        value = gen_int(ctx, 1)
        cases = [(Lit(v), gen_block(ctx.child(), rng.randint(0, 2), d - 1)) for v in vals]
    else:
        vals = rng.sample(WORDS, rng.randint(1, 3))
        value = gen_str(ctx, 1)
        cases = [(Lit(v), gen_block(ctx.child(), rng.randint(0, 2), d - 1)) for v in vals]
    default = gen_block(ctx.child(), rng.randint(0, 2), d - 1) if rng.random() < 0.6 else None
    return Switch(value, cases, default)


def failing_call(ctx):
    """A statement that raises a run-time error on both targets: a method call on null."""
    cls = ensure_helper_class(ctx.prog)
    return ExprStmt(MCall(Name(cls.null_var), "probe", []))


def ensure_helper_class(prog):
    info = prog.classes.get("__probe__")
    if info is None:
        name = prog.fresh("Probe")
        prog.decls.append(ClassDecl(name, methods=[Func("probe", [], INT, [Return(Lit(1))])]))
        info = ClassInfo(name)
        info.null_var = prog.fresh("nothing")
        prog.before.append(Let(info.null_var, Lit(None), name))
        prog.classes["__probe__"] = info
    return info


def gen_try(ctx, d):
    rng = ctx.rng
    body = gen_block(ctx.child(), rng.randint(1, 2), d - 1)
    if rng.random() < 0.5:
        body.insert(rng.randint(0, len(body)), failing_call(ctx))
    var = reuse_or_fresh(ctx, "e")
    catch_ctx = ctx.child()
    catch_ctx.declare(var, "error", mutable=False)  # hides an outer variable of that name
    catch = [Print(Lit("caught"))] + gen_block(catch_ctx, rng.randint(0, 1), d - 1)
    final = [Print(Lit("finally"))] + gen_block(ctx.child(), rng.randint(0, 1), d - 1) if rng.random() < 0.5 else None
    return Try(body, var, catch, final)


def gen_function(prog, ret, name=None, nparams=None, with_side_effects=False):
    """A pure top-level function returning `ret`; registered so that later code may call it."""
    rng = prog.rng
    name = name or prog.fresh("f")
    params = [(prog.fresh("p"), rng.choice([INT, STR, INT, LINT])) for _ in range(rng.randint(0, 3) if nparams is None else nparams)]
    ctx = Ctx(prog, ret=ret)
    for p, t in params:
        ctx.declare(p, t)
    saved = prog.functions
    prog.functions = dict(saved)  # a function calls only functions made before it
    body = gen_block(ctx, rng.randint(0, 3), 1) if with_side_effects else pure_block(ctx, rng.randint(0, 3))
    int_params = [p for p, t in params if t == INT]
    if int_params and rng.random() < 0.4:
        # Returns from inside switch cases.
        cases = [(Lit(v), [Return(gen(ctx, ret, 1))]) for v in rng.sample(range(-1, 5), rng.randint(1, 3))]
        body.append(Switch(Name(rng.choice(int_params)), cases, [Return(gen(ctx, ret, 1))] if rng.random() < 0.5 else None))
    body.append(Return(gen(ctx, ret, 2)))
    prog.functions = saved
    prog.decls.append(Func(name, params, ret, body))
    prog.functions[name] = ([t for _, t in params], ret)
    return name


def pure_block(ctx, n):
    """Statements without output: declarations and updates of local variables only."""
    rng = ctx.rng
    out = []
    for _ in range(n):
        if rng.random() < 0.6 or not ctx.visible(INT, mutable=True):
            t = rng.choice([INT, STR, LINT])
            name = ctx.prog.fresh("v")
            out.append(Let(name, gen(ctx, t, 1)))
            ctx.declare(name, t)
        else:
            v = ctx.pick_var(INT, mutable=True)
            out.append(If(gen_bool(ctx, 1), [AugAssign(Name(v.name), "+", gen_int(ctx, 1))]))
    return out


# ---------------------------------------------------------------------------------------------
# Ordinary families


def fam_arith(prog, ctx):
    """Int arithmetic, comparisons, logic and the numeric built-ins."""
    rng = prog.rng
    out = []
    for _ in range(rng.randint(2, 4)):
        name = prog.fresh("n")
        out.append(Let(name, gen_int(ctx, 3), INT if rng.random() < 0.5 else None))
        ctx.declare(name, INT)
    for _ in range(rng.randint(3, 6)):
        k = rng.randrange(5)
        if k == 0:
            out.append(Print(gen_int(ctx, 3)))
        elif k == 1:
            v = ctx.pick_var(INT, mutable=True)
            op = rng.choice(["+", "-", "*"])
            out.append(AugAssign(Name(v.name), op, small_int(rng) if op == "*" else gen_int(ctx, 2)))
            out.append(Print(Name(v.name)))
        elif k == 2:
            out.append(Print(Ternary(gen_bool(ctx, 3), Lit("yes"), Lit("no"))))
        elif k == 3:
            out.append(Print(Call("pow", [Lit(rng.randint(1, 5)), Lit(rng.randint(0, 6))])))
        else:
            # Float to int conversions (never at a half), and a random number with one choice.
            x = Lit(rng.choice([0.25, 1.75, 2.4, 9.9, 12.6]))
            b = rng.randint(0, 9)
            out.append(Print(Bin("+", Call(rng.choice(["floor", "ceil", "round", "int"]), [x]), Call("random", [Lit(b), Lit(b)]))))
    return out


def fam_control(prog, ctx):
    """if / else if / else, while, do-while, C-style for, for-in, switch, break, continue, try."""
    return gen_block(ctx, prog.rng.randint(3, 6), 3)


def fam_functions(prog, ctx):
    """Functions with parameters, recursion, early returns and a global they update."""
    rng = prog.rng
    out = []
    f = prog.fresh("fib")
    n = prog.fresh("n")
    prog.decls.append(Func(f, [(n, INT)], INT, [
        If(Bin("<", Name(n), Lit(2)), [Return(Name(n))]),
        Return(Bin("+", Call(f, [Bin("-", Name(n), Lit(1))]), Call(f, [Bin("-", Name(n), Lit(2))]))),
    ]))
    out.append(Print(Call(f, [Lit(rng.randint(0, 12))])))
    g = prog.fresh("gcd")
    a, b = prog.fresh("a"), prog.fresh("b")
    prog.decls.append(Func(g, [(a, INT), (b, INT)], INT, [
        If(Bin("==", Name(b), Lit(0)), [Return(Name(a))]),
        Return(Call(g, [Name(b), Bin("%", Name(a), Name(b))])),
    ]))
    out.append(Print(Call(g, [Lit(rng.randint(1, 500)), Lit(rng.randint(1, 500))])))
    s = prog.fresh("first_over")
    xs, lim, x = prog.fresh("xs"), prog.fresh("lim"), prog.fresh("x")
    prog.decls.append(Func(s, [(xs, LINT), (lim, INT)], STR, [
        ForIn(x, Name(xs), [If(Bin(">", Name(x), Name(lim)), [Return(Bin("+", Lit("found "), Call("str", [Name(x)])))])]),
        Return(Lit("none")),
    ]))
    out.append(Print(Call(s, [ListLit([small_int(rng) for _ in range(4)]), Lit(rng.randint(0, 12))])))
    # A global counter that a function updates.
    counter = prog.fresh("calls")
    bump = prog.fresh("bump")
    by = prog.fresh("by")
    prog.before.append(Let(counter, Lit(0)))
    prog.decls.append(Func(bump, [(by, INT)], INT, [AugAssign(Name(counter), "+", Name(by)), Return(Name(counter))]))
    out.append(ExprStmt(Call(bump, [Lit(rng.randint(1, 5))])))
    out.append(Print(Call(bump, [Lit(rng.randint(1, 5))])))
    out.append(Print(Name(counter)))
    for _ in range(rng.randint(1, 3)):
        fn = gen_function(prog, rng.choice([INT, STR]))
        out.append(Print(Call(fn, [gen(ctx, t, 1) for t in prog.functions[fn][0]])))
    v = prog.fresh("void_fn")
    msg = prog.fresh("msg")
    prog.decls.append(Func(v, [(msg, STR)], None, [If(Bin("==", Name(msg), Lit("")), [Return()]), Print(Name(msg))]))
    out.append(ExprStmt(Call(v, [gen_str(ctx, 1)])))
    return out


def make_class(prog, name=None, base=None, nfields=None, nmethods=None, ctor=None, field_names=None,
               method_names=None):
    """A class with typed fields, an optional constructor and methods that read and update fields;
    registered for use in expressions."""
    rng = prog.rng
    name = name or prog.fresh("C")
    info = ClassInfo(name, base)
    base_info = prog.classes.get(base) if base else None
    fields = []
    ctx = Ctx(prog, cls=info)
    if base_info:
        for fname, ftype in all_fields(prog, base_info):
            ctx.declare(fname, ftype)
    for j in range(rng.randint(1, 3) if nfields is None else nfields):
        fname = field_names[j] if field_names else prog.fresh("fld")
        ftype = rng.choice([INT, STR, INT, LINT])
        # Every field gets a value: an unset field is None in one target and null in the other.
        init = gen(ctx, ftype, 1) if rng.random() < 0.8 else {INT: Lit(0), STR: Lit(""), LINT: ListLit([])}[ftype]
        const = ftype != LINT and rng.random() < 0.15
        fields.append(Field(fname, ftype, init, const=const))
        info.fields.append((fname, ftype))
        ctx.declare(fname, ftype, mutable=not const)
        if const:
            prog.const_fields.add(fname)
    ctor_decl = None
    has_ancestor_ctor = base_info is not None and ctor_params_or_none(prog, base_info) is not None
    if (ctor if ctor is not None else rng.random() < 0.6) and not has_ancestor_ctor:
        params = [(prog.fresh("cp"), rng.choice([INT, STR])) for _ in range(rng.randint(0, 2))]
        cctx = ctx.child()
        cctx.ret = "void"
        body = []
        for p, t in params:
            cctx.declare(p, t)
            targets = [f for f, ft in all_fields(prog, info) if ft == t and f not in prog.const_fields]
            if targets:
                f = rng.choice(targets)
                body.append(Assign(Member(This(), f) if rng.random() < 0.5 else Name(f), Name(p)))
        if rng.random() < 0.5:
            # A field without a value of its own, set by the constructor before anything reads it.
            late, lp = prog.fresh("late"), prog.fresh("cp")
            lt = rng.choice([INT, STR])
            fields.append(Field(late, lt))
            info.fields.append((late, lt))
            ctx.declare(late, lt)
            params.append((lp, lt))
            body.append(Assign(Name(late) if rng.random() < 0.5 else Member(This(), late), Name(lp)))
        if base_info and rng.random() < 0.5:
            # The constructor calls a method inherited from the base, by its bare name.
            options = [(m, sig) for m, sig in all_methods(prog, base_info).items() if m not in prog.impure_methods]
            if options:
                m, (mparams, mret) = rng.choice(options)
                body.append(Let(prog.fresh("r"), Call(m, [gen(cctx, t, 0) for t in mparams])))
        ctor_decl = (params, body)
        info.ctor = [t for _, t in params]
    prog.classes[name] = info  # methods may construct nothing of their own class, but may call its methods
    methods = []
    names = method_names or [prog.fresh("m") for _ in range(rng.randint(1, 3) if nmethods is None else nmethods)]
    for mname in names:
        ret = rng.choice([INT, STR])
        params = [(prog.fresh("q"), rng.choice([INT, STR])) for _ in range(rng.randint(0, 2))]
        mctx = ctx.child()
        mctx.ret = ret
        for p, t in params:
            mctx.declare(p, t)
        body = []
        int_fields = [f for f, ft in all_fields(prog, info) if ft == INT and f not in prog.const_fields]
        if int_fields and rng.random() < 0.6:
            f = rng.choice(int_fields)
            body.append(AugAssign(Member(This(), f) if rng.random() < 0.3 else Name(f), "+", small_int(rng)))
            prog.impure_methods.add(mname)
        earlier = [(m.name, m.params, m.ret) for m in methods]
        if earlier and rng.random() < 0.5:
            en, ep, er = rng.choice(earlier)
            if en in prog.impure_methods:
                prog.impure_methods.add(mname)
            call_args = [gen(mctx, t, 0) for _, t in ep]
            call = Call(en, call_args) if rng.random() < 0.6 else MCall(This(), en, call_args)
            v = prog.fresh("r")
            body.append(Let(v, call))
            mctx.declare(v, er)
        body.append(Return(gen(mctx, ret, 2)))
        methods.append(Func(mname, params, ret, body))
        info.methods[mname] = ([t for _, t in params], ret)
    decl = ClassDecl(name, base, fields, ctor_decl, methods)
    return decl, info


def ctor_params_or_none(prog, info):
    while info is not None:
        if info.ctor is not None:
            return info.ctor
        info = prog.classes.get(info.base) if info.base else None
    return None


def all_fields(prog, info):
    chain = []
    while info is not None:
        chain.append(info)
        info = prog.classes.get(info.base) if info.base else None
    out = []
    for c in reversed(chain):
        out.extend(c.fields)
    return out


def fam_classes(prog, ctx):
    """Classes with fields, constructors, methods calling each other, inheritance and overriding."""
    rng = prog.rng
    out = []
    base_decl, base = make_class(prog)
    prog.decls.append(base_decl)
    sub_methods = [prog.fresh("m")] + ([rng.choice(list(base.methods))] if rng.random() < 0.7 else [])
    sub_decl, sub = make_class(prog, base=base.name, method_names=sub_methods)
    # An override keeps the base method's signature.
    for m in sub_decl.methods:
        if m.name in base.methods:
            params, ret = base.methods[m.name]
            m.params = [(prog.fresh("q"), t) for t in params]
            mctx = Ctx(prog, cls=sub, ret=ret)
            for f, ft in all_fields(prog, sub):
                mctx.declare(f, ft)
            for p, t in m.params:
                mctx.declare(p, t)
            m.body = [Return(gen(mctx, ret, 2))]
            m.ret = ret
            sub.methods[m.name] = (params, ret)
    prog.decls.append(sub_decl)
    objs = []
    for info in (base, sub, sub):
        v = prog.fresh("o")
        out.append(Let(v, construct(ctx, info, 2), info.name if rng.random() < 0.5 else None))
        ctx.declare(v, info.name, mutable=False)
        objs.append((v, info))
    for v, info in objs:
        for m, (params, ret) in all_methods(prog, info).items():
            out.append(Print(MCall(Name(v), m, [gen(ctx, t, 1) for t in params])))
        for f, ft in all_fields(prog, info):
            if ft in (INT, STR):
                if rng.random() < 0.4 and f not in prog.const_fields:
                    if ft == INT and rng.random() < 0.3:
                        out.append(AugAssign(Member(Name(v), f), rng.choice(["+", "-"])))
                    else:
                        out.append(Assign(Member(Name(v), f), gen(ctx, ft, 1)))
                out.append(Print(Member(Name(v), f)))
            elif ft == LINT:
                out.append(Print(Call("len", [Member(Name(v), f)])))
    # A method that returns `this`, called in a chain, and a null instance replaced through ??.
    setter = prog.fresh("with_")
    val = prog.fresh("val")
    int_fields = [f for f, ft in all_fields(prog, base) if ft == INT and f not in prog.const_fields]
    if int_fields:
        f = rng.choice(int_fields)
        base_decl.methods.append(Func(setter, [(val, INT)], base.name, [Assign(Name(f), Bin("+", Name(f), Name(val))), Return(This())]))
        base.methods[setter] = ([INT], base.name)
        prog.impure_methods.add(setter)
        v = objs[rng.randrange(3)][0]
        out.append(Print(Member(MCall(MCall(Name(v), setter, [small_int(rng)]), setter, [small_int(rng)]), f)))
    nothing = prog.fresh("none")
    out.append(Let(nothing, Lit(None), base.name))
    shared0 = [m for m in base.methods if not base.methods[m][0] and base.methods[m][1] in (INT, STR)]
    if shared0:
        out.append(Print(MCall(Paren(Bin("??", Name(nothing), Name(objs[0][0]))), rng.choice(shared0), [])))
    out.append(Print(Ternary(Bin(rng.choice(["==", "!="]), Name(nothing), Lit(None)), Lit("null"), Lit("set"))))
    out.append(Print(Ternary(Bin("==", Name(objs[0][0]), Name(objs[rng.randrange(len(objs))][0])), Lit("same"), Lit("other"))))
    # A recursive method called by its bare name, and a method that fills a list field.
    rec, n = prog.fresh("down"), prog.fresh("n")
    base_decl.methods.append(Func(rec, [(n, INT)], INT, [
        If(Bin("<=", Name(n), Lit(0)), [Return(Lit(0))]),
        Return(Bin("+", Name(n), Call(rec, [Bin("-", Name(n), Lit(1))]))),
    ]))
    base.methods[rec] = ([INT], INT)
    out.append(Print(MCall(Name(objs[0][0]), rec, [Lit(rng.randint(0, 9))])))
    list_fields = [f for f, ft in all_fields(prog, sub) if ft == LINT]
    if list_fields:
        f = rng.choice(list_fields)
        add, x = prog.fresh("add"), prog.fresh("x")
        sub_decl.methods.append(Func(add, [(x, INT)], INT, [
            ExprStmt(MCall(Name(f) if rng.random() < 0.5 else Member(This(), f), "append", [Name(x)])),
            Return(Call("len", [Name(f)])),
        ]))
        sub.methods[add] = ([INT], INT)
        prog.impure_methods.add(add)
        v = objs[1][0]
        out.append(ExprStmt(MCall(Name(v), add, [small_int(rng)])))
        out.append(Print(MCall(Name(v), add, [small_int(rng)])))
        out.append(Print(MCall(Lit(","), "join", [MCall(Paren(Call("str", [Call("len", [Member(Name(v), f)])])), "split", [Lit(",")])])))
    # A third level without members of its own, and a function that takes the base type.
    leaf = prog.fresh("Leaf")
    prog.decls.append(ClassDecl(leaf, sub.name))
    leaf_info = ClassInfo(leaf, sub.name)
    prog.classes[leaf] = leaf_info
    lv = prog.fresh("o")
    out.append(Let(lv, construct(ctx, leaf_info, 1), base.name))
    objs.append((lv, leaf_info))
    shared0 = [m for m in base.methods if not base.methods[m][0] and base.methods[m][1] in (INT, STR)]
    if shared0:
        fn, param = prog.fresh("use"), prog.fresh("obj")
        m = rng.choice(shared0)
        prog.decls.append(Func(fn, [(param, base.name)], STR, [Return(Bin("+", Lit("got "), Call("str", [MCall(Name(param), m, [])])))]))
        for v, _ in objs:
            out.append(Print(Call(fn, [Name(v)])))
    # Dynamic dispatch through a list of base-typed values.
    shared = [m for m in base.methods if not base.methods[m][0]]
    if shared:
        lst, item = prog.fresh("objs"), prog.fresh("ob")
        out.append(Let(lst, ListLit([Name(v) for v, _ in objs]), "list<" + base.name + ">"))
        m = rng.choice(shared)
        out.append(ForIn(item, Name(lst), [Print(MCall(Name(item), m, []))]))
    return out


def fam_lists(prog, ctx):
    """Lists of ints and strings: literals, indexing, every agreeing list method."""
    rng = prog.rng
    out = []
    xs, ws = prog.fresh("xs"), prog.fresh("ws")
    out.append(Let(xs, ListLit([small_int(rng) for _ in range(rng.randint(1, 5))]), LINT))
    out.append(Let(ws, ListLit([word(rng) for _ in range(rng.randint(1, 4))]), LSTR))
    ctx.declare(xs, LINT)
    ctx.declare(ws, LSTR)
    for _ in range(rng.randint(4, 8)):
        out.extend(list_or_dict_update(ctx))
        k = rng.randrange(9)
        X, W = Name(xs), Name(ws)
        if k == 0:
            out.append(Print(Call("len", [X])))
        elif k == 1:
            out.append(If(Unary("not", MCall(X, "is_empty", [])),
                          [Print(Bin("+", Call("str", [MCall(X, "first", [])]), Bin("+", Lit("/"), Call("str", [MCall(X, "last", [])]))))]))
        elif k == 2:
            out.append(Print(MCall(Lit(","), "join", [W])))
        elif k == 3:
            out.append(ExprStmt(MCall(W, "sort", [])))
            out.append(Print(MCall(Lit(" "), "join", [W])))
        elif k == 4:
            out.append(ExprStmt(MCall(X, "reverse", [])))
            out.append(Print(MCall(X, "indexOf", [gen_int(ctx, 1)])))
        elif k == 5:
            out.append(If(Bin(">", Call("len", [X]), Lit(1)), [Print(MCall(X, "removeAt", [Lit(1)]))]))
        elif k == 6:
            out.append(Print(Call("len", [MCall(X, "slice", [Lit(1)] + ([Lit(3)] if rng.random() < 0.5 else []))])))
        elif k == 7:
            total, x = prog.fresh("total"), prog.fresh("x")
            out += [Let(total, Lit(0)), ForIn(x, Name(xs), [AugAssign(Name(total), "+", Name(x))]), Print(Name(total))]
        else:
            out.append(Print(Ternary(MCall(W, "contains", [word(rng)]), Lit("has"), Lit("lacks"))))
    ls = prog.fresh("grid")
    out.append(Let(ls, ListLit([ListLit([small_int(rng), small_int(rng)]), ListLit([small_int(rng)])]), "list<list<int>>"))
    out.append(Print(Index(Index(Name(ls), Lit(0)), Lit(1))))
    return out


def fam_dicts(prog, ctx):
    """Dictionaries with string keys: literals, indexing, the dictionary methods, for-in."""
    rng = prog.rng
    out = []
    d = prog.fresh("d")
    keys = rng.sample(KEYS, rng.randint(1, 4))
    out.append(Let(d, DictLit([(Lit(k), small_int(rng)) for k in keys]), DICT))
    ctx.declare(d, DICT)
    D = Name(d)
    for _ in range(rng.randint(4, 8)):
        out.extend(list_or_dict_update(ctx))
        k = rng.randrange(9)
        key = Lit(rng.choice(KEYS))
        if k == 0:
            out.append(Print(MCall(D, "get", [key, Lit(-1)])))
        elif k == 1:
            out.append(If(MCall(D, "contains_key", [key]), [Print(Index(D, key))], [], [Print(Lit("no key"))]))
        elif k == 2:
            out.append(Print(MCall(Lit(","), "join", [MCall(D, "keys", [])])))
        elif k == 3:
            k2, total = prog.fresh("k"), prog.fresh("sum")
            out += [Let(total, Lit(0)), ForIn(k2, D, [AugAssign(Name(total), "+", Index(D, Name(k2)))]), Print(Name(total))]
        elif k == 4:
            out.append(Print(Bin("+", Call("len", [D]), MCall(D, "size", []))))
        elif k == 5:
            out.append(Print(Call("len", [MCall(D, "items", [])])))
        elif k == 6:
            m = prog.fresh("merged")
            out.append(Let(m, MCall(D, "merge", [gen_dict(ctx, 1)])))
            out.append(Print(MCall(Lit("+"), "join", [MCall(Name(m), "keys", [])])))
        elif k == 7:
            v, total = prog.fresh("v"), prog.fresh("vs")
            out += [Let(total, Lit(0)), ForIn(v, MCall(D, "values", []), [AugAssign(Name(total), "+", Name(v))]), Print(Name(total))]
        else:
            out.append(Print(Ternary(MCall(D, "is_empty", []), Lit("empty"), Lit("full"))))
    if rng.random() < 0.3:
        out.append(ExprStmt(MCall(D, "clear", [])))
        out.append(Print(MCall(D, "size", [])))
    # Lists inside a dictionary, changed in place through an index.
    g = prog.fresh("groups")
    keys = rng.sample(KEYS, 2)
    out.append(Let(g, DictLit([(Lit(k), ListLit([small_int(rng)])) for k in keys]), "dict<string, list<int>>"))
    out.append(ExprStmt(MCall(Index(Name(g), Lit(keys[0])), "append", [small_int(rng)])))
    out.append(AugAssign(Index(Index(Name(g), Lit(keys[1])), Lit(0)), "+", small_int(rng)))
    out.append(Print(Bin("+", Call("len", [Index(Name(g), Lit(keys[0]))]), Index(Index(Name(g), Lit(keys[1])), Lit(0)))))
    return out


def fam_strings(prog, ctx):
    """String methods, comparisons, concatenation of strings and interpolation."""
    rng = prog.rng
    out = []
    for _ in range(rng.randint(2, 3)):
        s = prog.fresh("s")
        out.append(Let(s, word(rng) if rng.random() < 0.5 else gen_str(ctx, 2), STR if rng.random() < 0.5 else None))
        ctx.declare(s, STR)
    for _ in range(rng.randint(4, 8)):
        k = rng.randrange(6)
        if k == 0:
            out.append(Print(gen_str(ctx, 3)))
        elif k == 1:
            out.append(Print(gen_int(ctx, 2)))
        elif k == 2:
            out.append(Print(Ternary(gen_bool(ctx, 2), Lit("T"), Lit("F"))))
        elif k == 3:
            s = ctx.pick_var(STR, mutable=True)
            out.append(AugAssign(Name(s.name), "+", gen_str(ctx, 1)))
            out.append(Print(Name(s.name)))
        elif k == 4:
            s = ctx.pick_var(STR)
            m = rng.choice(["is_alpha", "is_alnum", "is_numeric"])
            out.append(Print(Ternary(MCall(Name(s.name), m, []), Lit(m), Lit("not " + m))))
        else:
            out.append(Print(Bin("+", MCall(Lit(rng.choice(["12", "007", "3"])), "to_int", []), gen_int(ctx, 1))))
    return out


def fam_scopes(prog, ctx):
    """Inner declarations that hide outer ones, loop counters declared again in bodies."""
    rng = prog.rng
    x = prog.fresh("x")
    out = [Let(x, small_int(rng))]
    out.append(If(Lit(True), [Let(x, Bin("+", Name(x), Lit(1))), Print(Name(x))]))
    out.append(Print(Name(x)))
    i = prog.fresh("i")
    out.append(For(Let(i, Lit(0)), Bin("<", Name(i), Lit(2)), AugAssign(Name(i), "+"), [Let(i, Lit(rng.randint(5, 9))), Print(Name(i))]))
    out.append(For(Let(i, Lit(3)), Bin("<", Name(i), Lit(5)), AugAssign(Name(i), "+"), [Print(Name(i))]))
    e = prog.fresh("e")
    out.append(Let(e, Lit("outer")))
    out.append(Try([failing_call(ctx)], e, [Print(Lit("caught"))]))
    out.append(Print(Name(e)))
    w = prog.fresh("w")
    out.append(Let(w, Lit(0)))
    out.append(While(Bin("<", Name(w), Lit(2)), [AugAssign(Name(w), "+"), Let(w, Lit("inner")), Print(Name(w))]))
    out.append(Print(Name(w)))
    return out


def fam_reserved_names(prog, ctx, pool=RESERVED_NAMES):
    """Variables, parameters, functions, classes, fields and methods named with words that one of
    the targets reserves or relies on."""
    rng = prog.rng
    out = []
    pick = lambda: prog.reserved(pool, "r")
    for _ in range(rng.randint(2, 4)):
        n = pick()
        t = rng.choice([INT, STR])
        out.append(Let(n, gen(ctx, t, 1)))
        ctx.declare(n, t)
        out.append(Print(Name(n)))
    fname = pick()
    p1, p2 = pick(), pick()
    prog.decls.append(Func(fname, [(p1, INT), (p2, STR)], STR, [
        Let(pick_local := pick(), Bin("+", Name(p2), Call("str", [Name(p1)]))),
        Return(Name(pick_local)),
    ]))
    out.append(Print(Call(fname, [small_int(rng), word(rng)])))
    cname = prog.reserved(RESERVED_CLASS_NAMES, "K")
    field_names = [pick(), pick()]
    # A method named __init__ would be the class's constructor to the analyzer (that is the name
    # under which a class's constructor is registered), so methods take their names from the rest.
    pick_method = lambda: prog.reserved([n for n in pool if n != "__init__"], "m")
    decl, info = make_class(prog, name=cname, nfields=2, field_names=field_names,
                            method_names=[pick_method(), pick_method()], ctor=False)
    prog.decls.append(decl)
    o = pick()
    out.append(Let(o, Call(cname, [])))
    ctx.declare(o, cname, mutable=False)
    for f, ft in info.fields:
        out.append(Print(Member(Name(o), f) if ft != LINT else Call("len", [Member(Name(o), f)])))
    for m, (params, ret) in info.methods.items():
        out.append(Print(MCall(Name(o), m, [gen(ctx, t, 1) for t in params])))
    loopvar = pick()
    out.append(ForIn(loopvar, ListLit([Lit(1), Lit(2)]), [Print(Name(loopvar))]))
    return out


def fam_dunder_names(prog, ctx):
    """As reserved_names, with names that begin with two underscores (__x, __dict__, __init__);
    and a class of such a name with such fields, read from a subclass's method, from a top-level
    function and from outside, a method that calls a top-level function of such a name, and
    type_of of the instances."""
    out = fam_reserved_names(prog, ctx, DUNDER_NAMES)
    rng = prog.rng
    pick = lambda: prog.reserved(DUNDER_NAMES, "r")
    pick_method = lambda: prog.reserved([n for n in DUNDER_NAMES if n != "__init__"], "m")
    as_int = lambda e, t: e if t == INT else Call("len", [e])

    helper, hp = pick(), pick()
    prog.decls.append(Func(helper, [(hp, INT)], INT, [Return(Bin("*", Name(hp), Lit(2)))]))
    base_name = prog.reserved(DUNDER_CLASS_NAMES, "K")
    base_decl, base = make_class(prog, name=base_name, nfields=2, field_names=[pick(), pick()],
                                 method_names=[pick_method()], ctor=False)
    prog.decls.append(base_decl)
    sub_name = prog.reserved(DUNDER_CLASS_NAMES, "K")
    sub_decl, sub = make_class(prog, name=sub_name, base=base_name, nfields=1, field_names=[pick()],
                               method_names=[pick_method()], ctor=False)
    # A method of the subclass that reads both inherited fields (through `this` and bare) and
    # passes their sum to the top-level function.
    (f1, t1), (f2, t2) = base.fields
    reader = pick_method()
    sub_decl.methods.append(Func(reader, [], INT, [
        Return(Call(helper, [Bin("+", as_int(Member(This(), f1), t1), as_int(Name(f2), t2))]))]))
    sub.methods[reader] = ([], INT)
    prog.decls.append(sub_decl)
    # A top-level function that reads a field of its argument.
    peek, pp = pick(), pick()
    prog.decls.append(Func(peek, [(pp, sub_name)], INT, [Return(as_int(Member(Name(pp), f2), t2))]))

    o = pick()
    out.append(Let(o, Call(sub_name, []), sub_name if rng.random() < 0.5 else None))
    ctx.declare(o, sub_name, mutable=False)
    out.append(Print(MCall(Name(o), reader, [])))
    out.append(Print(Call(peek, [Name(o)])))
    out.append(Print(as_int(Member(Name(o), f1), t1)))
    out.append(Print(Call("type_of", [Name(o)])))
    out.append(Print(Call("type_of", [Call(base_name, [])])))
    return out


# ---------------------------------------------------------------------------------------------
# Families of the known faults


SPECIAL_KEYS = ["__proto__", "constructor", "toString", "valueOf", "hasOwnProperty", "length",
                "prototype", "__defineGetter__", "isPrototypeOf", "__class__", "keys"]


def fam_special_keys(prog, ctx):
    """Dictionary keys that name members every JavaScript object has (__proto__, constructor,
    toString, ...): stored, read, counted, listed and removed like any other key."""
    rng = prog.rng
    out = []
    d = prog.fresh("d")
    first = rng.sample(SPECIAL_KEYS + ["plain"], rng.randint(0, 2))
    out.append(Let(d, DictLit([(Lit(k), small_int(rng)) for k in first]), DICT))
    D = Name(d)

    def some_key():
        # The key written as a literal, or held by a variable (which the generators cannot see into).
        name = rng.choice(SPECIAL_KEYS)
        if rng.random() < 0.6:
            return Lit(name)
        v = prog.fresh("key")
        out.append(Let(v, Lit(name)))
        return Name(v)

    for _ in range(rng.randint(3, 7)):
        key = some_key()
        k = rng.randrange(12)
        if k == 0:
            out.append(Assign(Index(D, key), small_int(rng)))
        elif k == 1:
            out.append(ExprStmt(MCall(D, "put", [key, small_int(rng)])))
        elif k == 2:
            out.append(Print(Bin("??", MCall(D, "get", [key]), Lit(-1))))
        elif k == 3:
            out.append(Print(MCall(D, "get", [key, Lit(-2)])))
        elif k == 4:
            out.append(Print(Ternary(MCall(D, "contains_key", [key]), Lit("has"), Lit("lacks"))))
        elif k == 5:
            out.append(ExprStmt(MCall(D, "remove", [key])))
        elif k == 6:
            out.append(Print(Bin("+", Call("len", [D]), MCall(D, "size", []))))
        elif k == 7:
            it = prog.fresh("k")
            out.append(ForIn(it, D, [Print(Bin("+", Name(it), Bin("+", Lit("="), Call("str", [Index(D, Name(it))]))))]))
        elif k == 8:
            # An entry that is there, updated in place.
            out.append(If(MCall(D, "contains_key", [key]), [AugAssign(Index(D, key), "+", small_int(rng)),
                                                           Print(Index(D, key))]))
        elif k == 9:
            total, v = prog.fresh("total"), prog.fresh("v")
            out += [Let(total, Lit(0)), ForIn(v, MCall(D, "values", []), [AugAssign(Name(total), "+", Name(v))]),
                    Print(Name(total))]
        elif k == 10:
            merged = MCall(D, "merge", [DictLit([(key, small_int(rng))])])
            out.append(Print(MCall(Lit(","), "join", [MCall(merged, "keys", [])])))
        else:
            out.append(Print(Ternary(MCall(D, "is_empty", []), Lit("empty"), Lit("full"))))
    if rng.random() < 0.5:
        # Lists stored under such keys: an object value under "__proto__" must not become the
        # dictionary's prototype.
        g = prog.fresh("groups")
        out.append(Let(g, DictLit([]), "dict<string, list<int>>"))
        for _ in range(rng.randint(1, 3)):
            key = some_key()
            out.append(Assign(Index(Name(g), key), ListLit([small_int(rng)])))
            out.append(ExprStmt(MCall(Index(Name(g), key), "append", [small_int(rng)])))
            out.append(Print(Bin("+", Call("len", [Name(g)]), Call("len", [Index(Name(g), key)]))))
        out.append(Print(MCall(Lit(","), "join", [MCall(Name(g), "keys", [])])))
    if rng.random() < 0.3:
        out.append(ExprStmt(MCall(D, "clear", [])))
        out.append(Print(MCall(D, "size", [])))
    out.append(Print(MCall(Lit(","), "join", [MCall(D, "keys", [])])))
    return out


def fam_builtin_names(prog, ctx):
    """Program class methods named like built-in methods, called on instances, on `this` and bare,
    next to real built-in calls of the same names on lists, strings and dictionaries."""
    rng = prog.rng
    out = []
    names = rng.sample(BUILTIN_METHOD_NAMES, rng.randint(2, 5))
    decl, info = make_class(prog, method_names=names)
    prog.decls.append(decl)
    # A method with no parameters and one with one or two, whatever the built-in's arity.
    o = prog.fresh("o")
    out.append(Let(o, construct(ctx, info, 1)))
    ctx.declare(o, info.name, mutable=False)
    for m, (params, ret) in info.methods.items():
        out.append(Print(MCall(Name(o), m, [gen(ctx, t, 1) for t in params])))
    if rng.random() < 0.5:
        # A method that calls another by its bare name and through `this`.
        caller = prog.fresh("calls_builtin_named")
        target = rng.choice(list(info.methods))
        params, ret = info.methods[target]
        mctx = Ctx(prog, cls=info, ret=STR)
        args = [gen(mctx, t, 0) for t in params]
        body = [Return(Bin("+", Call("str", [Call(target, args)]), Bin("+", Lit("|"), Call("str", [MCall(This(), target, args)]))))]
        decl.methods.append(Func(caller, [], STR, body))
        info.methods[caller] = ([], STR)
        out.append(Print(MCall(Name(o), caller, [])))
    # The built-ins of the same names keep working.
    xs, ws, dd = prog.fresh("xs"), prog.fresh("ws"), prog.fresh("dd")
    out += [Let(xs, ListLit([Lit(4), Lit(5), Lit(6)]), LINT), Let(ws, ListLit([Lit("p"), Lit("q")]), LSTR),
            Let(dd, DictLit([(Lit("ka"), Lit(1)), (Lit("kb"), Lit(2))]), DICT)]
    out += [ExprStmt(MCall(Name(xs), "append", [Lit(7)])), Print(MCall(Name(xs), "first", [])),
            Print(MCall(Name(xs), "last", [])), Print(MCall(Name(dd), "size", [])),
            Print(MCall(Lit("-"), "join", [Name(ws)])), Print(MCall(Name(dd), "get", [Lit("kb")])),
            Print(MCall(Lit("abc"), "upper", [])), Print(MCall(Lit(","), "join", [MCall(Name(dd), "keys", [])])),
            Print(MCall(Name(xs), "indexOf", [Lit(6)])),
            Print(Ternary(MCall(Name(xs), "contains", [Lit(5)]), Lit("in"), Lit("out")))]
    return out


def fam_concat(prog, ctx):
    """String + int / float / bool in both orders, chains, and += of those onto strings."""
    rng = prog.rng
    prog.allow_float_print = True
    out = []
    s = prog.fresh("s")
    out.append(Let(s, word(rng)))
    n = prog.fresh("n")
    out.append(Let(n, small_int(rng)))
    f = prog.fresh("fl")
    out.append(Let(f, Lit(rng.choice([1.5, 0.25, 2.0, 10.0, 3.75, 0.1, 100.5]))))
    b = prog.fresh("b")
    out.append(Let(b, Lit(rng.random() < 0.5)))
    operand = lambda: rng.choice([Name(n), Name(f), Name(b), small_int(rng), Lit(2.5), Lit(True), Lit(False),
                                  Bin("+", Name(n), Lit(1)), Bin("*", Name(f), Lit(2.0)), Bin(">", Name(n), Lit(3)),
                                  Call("len", [Name(s)])])
    for _ in range(rng.randint(3, 6)):
        k = rng.randrange(5)
        if k == 0:
            out.append(Print(Bin("+", Name(s), operand())))
        elif k == 1:
            out.append(Print(Bin("+", operand(), Name(s))))
        elif k == 2:
            out.append(Print(Bin("+", Bin("+", Lit("x="), operand()), Bin("+", Lit(", y="), operand()))))
        elif k == 3:
            out.append(AugAssign(Name(s), "+", operand()))
            out.append(Print(Name(s)))
        else:
            # An int sum on the left: added first, then joined.
            out.append(Print(Bin("+", Bin("+", Name(n), small_int(rng)), Lit(" units"))))
    return out


def fam_len(prog, ctx):
    """len of strings, lists and dictionaries, of variables and of call results."""
    rng = prog.rng
    out = []
    s, xs, d = prog.fresh("s"), prog.fresh("xs"), prog.fresh("d")
    out += [Let(s, word(rng)), Let(xs, ListLit([small_int(rng) for _ in range(rng.randint(0, 4))]), LINT),
            Let(d, DictLit([(Lit(k), Lit(1)) for k in rng.sample(KEYS, rng.randint(0, 3))]), DICT)]
    ctx.declare(s, STR)
    ctx.declare(xs, LINT)
    ctx.declare(d, DICT)
    exprs = [Name(s), Name(xs), Name(d), Lit(""), word(rng), MCall(Name(s), "split", [Lit("a")]),
             MCall(Name(d), "keys", []), ListLit([]), DictLit([]), MCall(Name(s), "upper", []),
             Bin("+", Name(s), Name(s)), MCall(Name(d), "merge", [DictLit([(Lit("zz"), Lit(2))])])]
    for e in rng.sample(exprs, rng.randint(4, len(exprs))):
        out.append(Print(Call("len", [e])))
    out.append(ExprStmt(MCall(Name(xs), "append", [Lit(1)])))
    out.append(Assign(Index(Name(d), Lit("new")), Lit(3)))
    out.append(Print(Bin("+", Call("len", [Name(xs)]), Call("len", [Name(d)]))))
    out.append(Print(Bin("*", Call("len", [Name(s)]), Lit(2))))
    return out


def fam_forward_decl(prog, ctx):
    """Top-level statements that use classes and functions declared further down, and a class
    that derives from a class declared after it."""
    rng = prog.rng
    out = []
    base_name = prog.fresh("Later")
    sub_name = prog.fresh("Early")
    fn = prog.fresh("later_fn")
    x = prog.fresh("x")
    val = rng.randint(1, 9)
    base_decl = ClassDecl(base_name, fields=[Field("v", INT, Lit(val))],
                          methods=[Func("get_v", [], INT, [Return(Name("v"))])])
    sub_decl = ClassDecl(sub_name, base_name, fields=[Field("w", INT, Lit(val + 1))],
                         methods=[Func("sum", [], INT, [Return(Bin("+", Name("v"), Name("w")))])])
    fdecl = Func(fn, [(x, INT)], INT, [Return(Bin("*", Name(x), Lit(3)))])
    a, b = prog.fresh("early"), prog.fresh("later")
    before = [Let(a, Call(sub_name, [])), Print(MCall(Name(a), "sum", [])), Print(Call(fn, [Lit(val)])),
              Let(b, Call(base_name, []), base_name), Print(MCall(Name(b), "get_v", []))]
    prog.before.extend(before)
    # The subclass comes first in the text.
    prog.decls.extend([sub_decl, fdecl, base_decl])
    return [Print(MCall(Call(sub_name, []), "get_v", []))]


def fam_continue_finally(prog, ctx):
    """continue inside try with finally (and catch) in a C-style for with an update: the finally
    block must see the counter before the update."""
    rng = prog.rng
    out = []
    for _ in range(rng.randint(1, 2)):
        def body(inner, i):
            skip = Bin("==", Bin("%", Name(i), Lit(2)), Lit(rng.randint(0, 1)))
            inner_try = [If(skip, [Continue()]), Print(Bin("+", Lit("body "), Call("str", [Name(i)])))]
            if rng.random() < 0.3:
                inner_try = [Switch(Name(i), [(Lit(rng.randint(0, 3)), [Continue()])], [Print(Lit("other"))])] + inner_try
            if rng.random() < 0.3:
                inner_try.insert(0, failing_call(inner)) if rng.random() < 0.5 else None
            catch = [Print(Bin("+", Lit("catch "), Call("str", [Name(i)])))]
            if rng.random() < 0.3:
                catch.append(Continue())
            final = [Print(Bin("+", Lit("finally "), Call("str", [Name(i)])))]
            stmts = [Try(inner_try, prog.fresh("e"), catch, final)]
            if rng.random() < 0.3:
                stmts = [Try([Try(inner_try, prog.fresh("e"), catch, final)], prog.fresh("e"), [Print(Lit("outer"))],
                             [Print(Bin("+", Lit("outer finally "), Call("str", [Name(i)])))])]
            return stmts + [Print(Bin("+", Lit("after "), Call("str", [Name(i)])))]
        out.append(c_for(ctx, 1, body))
    return out


def fam_shadow_names(prog, ctx):
    """Variables that share a top-level function's name, and fields that share a method's name."""
    rng = prog.rng
    out = []
    fn = prog.fresh("helper")
    prog.decls.append(Func(fn, [], INT, [Return(Lit(rng.randint(1, 9)))]))
    k = rng.randrange(3)
    if k == 0:
        # A top-level (or main) variable of the same name.
        out += [Let(fn, Lit(5)), Assign(Name(fn), Lit(6)), Print(Call(fn, []))]
    elif k == 1:
        # A local inside another function, which then calls the function.
        g = prog.fresh("g")
        prog.decls.append(Func(g, [], INT, [Let(fn, Lit(10)), Assign(Name(fn), Lit(11)), Return(Bin("+", Call(fn, []), Lit(100)))]))
        out.append(Print(Call(g, [])))
    else:
        # A parameter of the same name.
        g = prog.fresh("g")
        prog.decls.append(Func(g, [(fn, INT)], INT, [Return(Bin("*", Call(fn, []), Lit(2)))]))
        out.append(Print(Call(g, [Lit(4)])))
    # A class whose field and method share a name.
    cname = prog.fresh("Twin")
    member = rng.choice(["total", "count", "name", "value", "size", "get"])
    fval = rng.randint(1, 50)
    mval = rng.randint(51, 99)
    uses = prog.fresh("uses")
    prog.decls.append(ClassDecl(cname, fields=[Field(member, INT, Lit(fval))], methods=[
        Func(member, [], INT, [Return(Lit(mval))]),
        Func(uses, [], INT, [Return(Bin("+", Bin("*", Name(member), Lit(1000)), Call(member, [])))]),
    ]))
    o = prog.fresh("tw")
    out += [Let(o, Call(cname, [])), Print(Member(Name(o), member)), Print(MCall(Name(o), member, [])),
            Print(MCall(Name(o), uses, [])), Assign(Member(Name(o), member), Lit(fval + 1)),
            Print(Bin("+", Member(Name(o), member), MCall(Name(o), member, [])))]
    return out


def fam_field_init(prog, ctx):
    """Field initialisers that read fields declared before them, own and inherited."""
    rng = prog.rng
    out = []
    base, sub = prog.fresh("Base"), prog.fresh("Derived")
    a0 = rng.randint(1, 9)
    base_fields = [Field("a", INT, Lit(a0)), Field("b", INT, Bin("+", Name("a"), Lit(1))),
                   Field("label", STR, Bin("+", Lit("a="), Call("str", [Name("a")]))),
                   Field("items", LINT, ListLit([Name("a"), Name("b")]))]
    sub_fields = [Field("c", INT, Bin("*", Name("b"), Lit(10))),
                  Field("d", INT, Bin("+", Member(This(), "c"), Name("a"))),
                  Field("tag", STR, Interp(["c=", Name("c"), ",d=", Name("d")]))]
    prog.decls.append(ClassDecl(base, fields=base_fields))
    prog.decls.append(ClassDecl(sub, base, fields=sub_fields))
    o, p = prog.fresh("o"), prog.fresh("p")
    out += [Let(o, Call(base, [])), Print(Member(Name(o), "b")), Print(Member(Name(o), "label")),
            Print(Call("len", [Member(Name(o), "items")])),
            Let(p, Call(sub, [])), Print(Member(Name(p), "d")), Print(Member(Name(p), "tag")),
            Print(Member(Name(p), "label"))]
    return out


def fam_field_forward(prog, ctx):
    """Field initialisers that read a field declared after them. What such a read gives is not
    settled, so these programs are checked for agreement: both targets must print the same lines
    and end the same way (both run, or both stop)."""
    rng = prog.rng
    prog.agreement_only = True
    cname = prog.fresh("Fwd")
    t = rng.choice([INT, STR])
    later = Lit(rng.randint(1, 9)) if t == INT else word(rng)
    first = Bin("+", Name("later"), Lit(1) if t == INT else Lit("!"))
    prog.decls.append(ClassDecl(cname, fields=[Field("early", t, first), Field("later", t, later)]))
    o = prog.fresh("o")
    return [Let(o, Call(cname, [])), Print(Member(Name(o), "later")), Print(Member(Name(o), "early"))]


def fam_reserved_classes(prog, ctx):
    """type_of of instances of classes whose names a target reserves; those classes also work as
    bases, with fields and methods."""
    rng = prog.rng
    out = []
    for _ in range(rng.randint(1, 3)):
        name = prog.reserved(RESERVED_CLASS_NAMES, "K")
        decl, info = make_class(prog, name=name, nmethods=1, ctor=False, nfields=1)
        prog.decls.append(decl)
        o = prog.fresh("o")
        out.append(Let(o, Call(name, []), name if rng.random() < 0.5 else None))
        ctx.declare(o, name, mutable=False)
        out.append(Print(Call("type_of", [Name(o)])))
        for m, (params, ret) in info.methods.items():
            out.append(Print(MCall(Name(o), m, [gen(ctx, t, 1) for t in params])))
        if rng.random() < 0.5:
            sub = prog.reserved(RESERVED_CLASS_NAMES, "K")
            sdecl, sinfo = make_class(prog, name=sub, base=name, nmethods=1, ctor=False, nfields=1)
            prog.decls.append(sdecl)
            out.append(Print(Call("type_of", [Call(sub, [])])))
    return out


def fam_eval_order(prog, ctx):
    """Receivers and arguments of built-in methods (and of calls and operators) that print when
    evaluated: each must run exactly once, left to right."""
    rng = prog.rng
    out = []
    tag = prog.fresh("tag")
    fns = {}

    def traced(t, value_fn):
        name = prog.fresh("t" + {INT: "i", STR: "s", LINT: "l", LSTR: "w", DICT: "d"}[t])
        val = value_fn()
        prog.decls.append(Func(name, [], t, [Print(Lit(name)), Return(val)]))
        return Call(name, [])

    li = lambda: traced(LINT, lambda: ListLit([Lit(3), Lit(1), Lit(2)]))
    lw = lambda: traced(LSTR, lambda: ListLit([Lit("b"), Lit("a")]))
    di = lambda: traced(DICT, lambda: DictLit([(Lit("k"), Lit(1)), (Lit("m"), Lit(2))]))
    st = lambda v="abcab": traced(STR, lambda: Lit(v))
    it = lambda v=1: traced(INT, lambda: Lit(v))
    cases = [
        lambda: Print(MCall(di(), "get", [st("k"), it(9)])),
        lambda: Print(MCall(di(), "get", [st("zz"), it(9)])),
        lambda: Print(MCall(li(), "last", [])),
        lambda: Print(MCall(li(), "first", [])),
        lambda: ExprStmt(MCall(li(), "clear", [])),
        lambda: Print(Ternary(MCall(li(), "is_empty", []), Lit("empty"), Lit("not empty"))),
        lambda: Print(Ternary(MCall(di(), "is_empty", []), Lit("empty"), Lit("not empty"))),
        lambda: Print(MCall(st(","), "join", [lw()])),
        lambda: Print(Ternary(MCall(li(), "contains", [it(1)]), Lit("yes"), Lit("no"))),
        lambda: Print(Ternary(MCall(st(), "contains", [st("b")]), Lit("yes"), Lit("no"))),
        lambda: Print(MCall(li(), "indexOf", [it(2)])),
        lambda: Print(MCall(st(), "indexOf", [st("c")])),
        lambda: Print(MCall(st(), "count", [st("ab")])),
        lambda: Print(MCall(st(), "replace", [st("a"), st("X")])),
        lambda: Print(MCall(st(), "substring", [it(1), it(3)])),
        lambda: Print(MCall(st(), "pad_left", [it(8), st("*")])),
        lambda: Print(MCall(st("hello"), "capitalize", [])),
        lambda: ExprStmt(MCall(li(), "remove", [it(1)])),
        lambda: ExprStmt(MCall(di(), "remove", [st("k")])),
        lambda: ExprStmt(MCall(li(), "insert", [it(0), it(5)])),
        lambda: Print(MCall(li(), "removeAt", [it(0)])),
        lambda: Print(Call("len", [MCall(li(), "slice", [it(1)])])),
        lambda: Print(Call("len", [MCall(di(), "merge", [di()])])),
        lambda: ExprStmt(MCall(di(), "put", [st("n"), it(4)])),
        lambda: Print(Ternary(MCall(di(), "contains_key", [st("k")]), Lit("yes"), Lit("no"))),
        lambda: Print(MCall(di(), "size", [])),
        lambda: Print(MCall(st(","), "join", [MCall(di(), "keys", [])])),
        lambda: Print(Call("len", [MCall(st("a,b"), "split", [st(",")])])),
        lambda: Print(MCall(st("ab"), "repeat", [it(2)])),
        lambda: Print(Ternary(MCall(st(), "starts_with", [st("ab")]), Lit("yes"), Lit("no"))),
        lambda: ExprStmt(MCall(li(), "extend", [li()])),
        lambda: ExprStmt(MCall(li(), "append", [it(4)])),
        lambda: Print(MCall(li(), "pop", [])),
        lambda: Print(Bin("+", st("x"), st("y"))),
        lambda: Print(Bin("-", it(5), it(2))),
        lambda: Print(Call("max", [it(3), it(4)])),
        lambda: Print(Call("len", [ListLit([it(1), it(2)])])),
        lambda: Print(Index(li(), it(1))),
        lambda: Print(Index(di(), st("m"))),
        lambda: Print(Call("str", [it(7)])),
        lambda: Print(Bin("??", st("v"), st("w"))),
    ]
    for case in rng.sample(cases, rng.randint(3, 8)):
        out.append(case())
    return out


def fam_neg_zero(prog, ctx):
    """Int results that end at zero from a negative operand, printed directly."""
    rng = prog.rng
    prog.allow_neg_zero = True
    out = []
    z, m = prog.fresh("z"), prog.fresh("m")
    out += [Let(z, Lit(0)), Let(m, Lit(-rng.randint(1, 9)))]
    exprs = [Bin("*", Lit(0), Unary("-", Lit(3))), Unary("-", Name(z)), Bin("*", Name(z), Name(m)),
             Bin("*", Name(m), Name(z)), Unary("-", Bin("-", Name(m), Name(m))), Bin("-", Unary("-", Name(z)), Lit(0)),
             Call("int", [Lit(-0.5)]), Call("round", [Unary("-", Lit(0.25))]), Call("ceil", [Unary("-", Lit(0.5))]),
             Bin("%", Unary("-", Name(z)), Lit(3)), Call("min", [Name(z), Unary("-", Name(z))])]
    for e in rng.sample(exprs, rng.randint(2, 5)):
        out.append(Print(e))
    v = prog.fresh("prod")
    out += [Let(v, Bin("*", Name(z), Name(m))), Print(Name(v)), AugAssign(Name(v), "*", Lit(-1)), Print(Name(v))]
    return out


def fam_long_chain(prog, ctx):
    """Flat + chains of hundreds of terms, and strings with many interpolations."""
    rng = prog.rng
    out = []
    n = prog.fresh("n")
    out.append(Let(n, small_int(rng)))
    count = rng.choice([202, 250, 300, 400, 501, 700])
    terms = [rng.choice([str(rng.randint(0, 9)), n]) for _ in range(count)]
    total = sum(int(t) if t != n else 0 for t in terms)
    n_count = terms.count(n)
    value_text = " + ".join(terms)
    # The value depends on n; compute it when n is known.
    out.append(_ChainPrint(value_text, total, n_count, n))
    words = [rng.choice(["a", "b", "c"]) for _ in range(rng.randint(202, 400))]
    out.append(Print(Raw(" + ".join('"' + w + '"' for w in words), "".join(words))))
    m = rng.randint(100, 160)
    out.append(Print(Interp(sum([["-", Name(n)] for _ in range(m)], []))))
    return out


# Python's compiler refuses a text with more than 200 brackets open at once, more than 20 loops
# and try blocks inside each other in one function (a try with finally counts two, a catch two more
# than its try) and 100 levels of indentation; for Python, tavro refuses such a program before it
# runs ("Nesting too deep for Python ..."), while JavaScript runs it. A snippet of deep nesting
# says what Python must do with it: run it, refuse it, or either (where the count of the
# generated text's brackets per level is not the family's business).
PY_RUNS, PY_EITHER, PY_REFUSES = None, "either", "refuse"


def python_must(prog, verdict):
    order = [PY_RUNS, PY_EITHER, PY_REFUSES]
    if order.index(verdict) > order.index(prog.python_limit):
        prog.python_limit = verdict


def near(rng, limit, spread=3, most=470):
    """A depth close to `limit` (within `spread` either side) or now and then far on either side,
    up to `most` (the front end takes up to 500 levels, and a level of source text may take two:
    a parenthesis and a prefix operator or `?`)."""
    r = rng.random()
    if r < 0.15:
        return rng.randint(max(1, limit // 2), limit)
    if r < 0.3:
        return rng.randint(limit + 1, min(limit * 2, most))
    return max(1, limit + rng.randint(-spread, spread))


def bracket_verdict(depth, per_level):
    """Expressions nested `depth` levels, each opening `per_level` brackets in Python."""
    if depth * per_level <= 185:
        return PY_RUNS
    if depth * per_level >= 205:
        return PY_REFUSES
    return PY_EITHER


def fam_deep_nesting(prog, ctx):
    """Nesting near every limit of Python's compiler: nested calls, sums, lists, conditionals,
    `not`, `??`, indexing, loops of every kind, try blocks with and without finally, nested in
    their bodies or their catches, and if blocks; Python runs or refuses each as the limits say,
    JavaScript runs them all."""
    rng = prog.rng
    out = []
    c = prog.fresh("c")
    out.append(Let(c, Lit(rng.randint(0, 5))))
    k = rng.randrange(12)
    if k <= 6:
        depth = near(rng, 200 if k != 5 else 100, 4, 235 if k in (2, 3, 4) else 470)
        if k == 0:  # calls inside calls
            f, x = prog.fresh("inc"), prog.fresh("x")
            prog.decls.append(Func(f, [(x, INT)], INT, [Return(Bin("+", Name(x), Lit(1)))]))
            expr = Name(c)
            for _ in range(depth):
                expr = Call(f, [expr])
            per = 1
        elif k == 1:  # right-nested sums
            expr = Name(c)
            for _ in range(depth):
                expr = Bin(rng.choice(["+", "-"]), small_int(rng), expr)
            per = 1
        elif k == 2:  # lists inside lists, read back by indexing
            expr = Name(c)
            for _ in range(depth):
                expr = ListLit([expr])
            for _ in range(depth):
                expr = Index(expr, Lit(0))
            per = 1
        elif k == 3:  # conditionals in their else branch
            expr = Name(c)
            for _ in range(depth):
                expr = Ternary(Bin("<", Name(c), Lit(-1)), Lit(0), expr)
            per = 1
        elif k == 4:  # not of not
            expr = Bin(">", Name(c), Lit(2))
            for _ in range(depth):
                expr = Unary(rng.choice(["not", "!"]), expr)
            expr = Ternary(expr, Lit(1), Lit(2))
            per = 1
        elif k == 5:  # ?? in its right operand
            expr = Name(c)
            for _ in range(depth):
                expr = Bin("??", Name(c), expr)
            per = 2
        else:  # an index inside an index
            xs = prog.fresh("xs")
            out.append(Let(xs, ListLit([Lit(0), Lit(1)])))
            expr = Lit(0)
            for _ in range(depth):
                expr = Index(Name(xs), expr)
            expr = Bin("+", expr, Name(c))
            per = 1
        out.append(Assign(Name(c), expr))
        python_must(prog, bracket_verdict(depth, per))
    elif k == 7:  # loops of every kind inside each other
        depth = near(rng, 20, 2)
        body = [AugAssign(Name(c), "+")]
        for _ in range(depth):
            kind = rng.randrange(4)
            if kind == 0:
                i = prog.fresh("i")
                body = [For(Let(i, Lit(0)), Bin("<", Name(i), Lit(1)), AugAssign(Name(i), "+"), body)]
            elif kind == 1:
                w = prog.fresh("w")
                body = [Let(w, Lit(True)), While(Name(w), [Assign(Name(w), Lit(False))] + body)]
            elif kind == 2:
                v = prog.fresh("v")
                body = [ForIn(v, ListLit([Lit(1)]), body)]
            else:
                body = [DoWhile(body, Lit(False))]
        out += body
        python_must(prog, PY_RUNS if depth <= 20 else PY_REFUSES)
    elif k in (8, 9):  # try blocks in their bodies, with or without finally
        with_finally = k == 9
        depth = near(rng, 9 if with_finally else 19, 2)
        body = [AugAssign(Name(c), "+", Lit(3))]
        for _ in range(depth):
            final = [AugAssign(Name(c), "+")] if with_finally else None
            body = [Try(body, prog.fresh("e"), [Print(Lit("caught"))], final)]
        out += body
        limit = 9 if with_finally else 19
        python_must(prog, PY_RUNS if depth <= limit else PY_REFUSES)
    elif k == 10:  # try blocks in their catches, reached by failing calls
        depth = near(rng, 10, 2)
        body = [AugAssign(Name(c), "+", Lit(5))]
        for _ in range(depth):
            body = [Try([failing_call(ctx)], prog.fresh("e"), [AugAssign(Name(c), "+")] + body)]
        out += body
        python_must(prog, PY_RUNS if depth <= 10 else PY_REFUSES)
    else:  # if blocks: the indentation (one more inside main)
        depth = near(rng, 99, 3)
        body = [AugAssign(Name(c), "+", Lit(7))]
        for _ in range(depth):
            body = [If(Bin(">=", Name(c), Lit(0)), body)]
        out += body
        python_must(prog, PY_RUNS if depth <= 98 else PY_REFUSES if depth >= 100 else PY_EITHER)
    out.append(Print(Name(c)))
    return out


def fam_mixed_chains(prog, ctx):
    """Flat chains that mix the operators of one precedence level: + and -, * and %, `and` and
    `&&`, `or` and `||`, hundreds to thousands long, with operands that are names, literals and
    operations of a higher level; a sum chain under a run of string joins."""
    rng = prog.rng
    out = []
    n = prog.fresh("n")
    nv = rng.randint(0, 9)
    out.append(Let(n, Lit(nv)))
    count = rng.choice([150, 300, 499, 501, 700, 1100, 2500, 4000])
    k = rng.randrange(4)
    if k == 0:  # + and -
        text, value = str(rng.randint(0, 9)), None
        value = int(text)
        for _ in range(count):
            op = rng.choice(["+", "-"])
            r = rng.random()
            if r < 0.5:
                term, tv = str(rng.randint(0, 9)), None
                tv = int(term)
            elif r < 0.8:
                term, tv = n, nv
            else:
                a = rng.randint(1, 3)
                term, tv = n + " * " + str(a), nv * a
            text += " " + op + " " + term
            value = value + tv if op == "+" else value - tv
        out.append(Print(Raw(text, value)))
    elif k == 1:  # * and %
        value = rng.randint(1, 50)
        text = str(value)
        products = 0  # in a row, so that the value stays small
        for _ in range(count):
            if products < 3 and rng.random() < 0.5:
                products += 1
                if rng.random() < 0.3:
                    text += " * " + n
                    value *= nv
                else:
                    m = rng.randint(1, 9)
                    text += " * " + str(m)
                    value *= m
            else:
                products = 0
                m = rng.randint(11, 97)
                text += " % " + str(m)
                value %= m
        out.append(Print(Raw(text, value)))
    elif k == 2:  # logic with both spellings
        op_words = rng.choice([("and", "&&"), ("or", "||")])
        b = prog.fresh("b")
        bv = rng.random() < 0.5
        out.append(Let(b, Lit(bv)))
        terms = [rng.choice(["true", "false", b, "(" + n + " > 4)"]) for _ in range(count + 1)]
        vals = [{"true": True, "false": False, b: bv}.get(t, nv > 4) for t in terms]
        text = terms[0]
        for t in terms[1:]:
            text += " " + rng.choice(op_words) + " " + t
        value = all(vals) if op_words[0] == "and" else any(vals)
        out.append(Print(Ternary(Paren(Raw(text, value)), Lit("yes"), Lit("no"))))
    else:  # a sum of numbers under a run of string joins
        value = rng.randint(0, 9)
        text = str(value)
        for _ in range(rng.choice([3, 150, 600])):
            op = rng.choice(["+", "-"])
            t = rng.randint(0, 9)
            text += " " + op + " " + str(t)
            value = value + t if op == "+" else value - t
        words = [rng.choice(["a", "b", "c"]) for _ in range(count)]
        text += "".join(' + "' + w + '"' for w in words)
        out.append(Print(Raw(text, str(value) + "".join(words))))
    return out


class _ChainPrint(Print):
    def __init__(self, text, const_total, n_count, n_name):
        super().__init__(None)
        self.text, self.const_total, self.n_count, self.n_name = text, const_total, n_count, n_name

    def lines(self, ind):
        return ["    " * ind + "print(" + self.text + ");"]

    def run(self, it, env):
        n = env.get(self.n_name)
        it.out.append(str(self.const_total + self.n_count * n))


# ---------------------------------------------------------------------------------------------
# Families of values that both targets must treat alike: text beyond ASCII, values of type any,
# lists and dictionaries compared by value, and members named like built-ins.


def says(expr):
    """A condition printed as text (booleans print differently on the targets)."""
    return Ternary(expr, Lit("yes"), Lit("no"))


# Texts with letters beyond ASCII whose case mappings both targets share, characters beyond U+FFFF
# (emoji, a Deseret letter) and letters whose upper case is longer (ß, ﬁ) or titlecase differs (ǆ).
UNICODE_WORDS = ["é", "naïve", "ü-ß", "日本", "😀", "a😀b", "🙂🙂", "ßa", "ﬁx", "ǆemal", "ΣΑΣ", "ΑΣ β",
                 "𐐨𐐨", "Ça va", "niño", "ÉCOLE", " ñ ", "x😀", "ab", "ﬁ😀ß"]
UNICODE_FILLS = ["*", "😀", "é", "-", "日"]


def is_astral(text):
    return any(ord(c) > 0xFFFF for c in text)


def fam_unicode_text(prog, ctx):
    """Text beyond ASCII through the string methods: case mappings (ß, ﬁ, ǆ, final sigma),
    padding that counts characters beyond U+FFFF, searching, splitting, replacing, joining,
    repeating, sorting and comparing; positions and lengths only of text within U+FFFF."""
    rng = prog.rng
    out = []
    for _ in range(rng.randint(3, 7)):
        text = rng.choice(UNICODE_WORDS)
        v = prog.fresh("t")
        out.append(Let(v, Lit(text)))
        ctx.declare(v, STR)
        V = Name(v)
        other = rng.choice(UNICODE_WORDS)
        k = rng.randrange(11)
        if k == 0:
            out.append(Print(MCall(V, rng.choice(["upper", "lower", "capitalize"]), [])))
        elif k == 1:
            method = rng.choice(["pad_left", "pad_right"])
            args = [Lit(rng.randint(0, 7))]
            if rng.random() < 0.7:
                args.append(Lit(rng.choice(UNICODE_FILLS)))
            out.append(Print(Bin("+", Lit("["), Bin("+", MCall(V, method, args), Lit("]")))))
        elif k == 2:
            needle = rng.choice([c for c in text] + ["😀", "ß", "x"])
            method = rng.choice(["contains", "starts_with", "ends_with"])
            out.append(Print(says(MCall(V, method, [Lit(needle)]))))
            out.append(Print(MCall(V, "count", [Lit(needle)])))
        elif k == 3:
            sep = rng.choice([c for c in text] + ["😀"])
            parts = MCall(V, "split", [Lit(sep)])
            out.append(Print(MCall(Lit("|"), "join", [parts])))
        elif k == 4:
            old = rng.choice([c for c in text])
            out.append(Print(MCall(V, "replace", [Lit(old), Lit(rng.choice(UNICODE_FILLS))])))
        elif k == 5:
            out.append(Print(Bin("+", MCall(V, "repeat", [Lit(rng.randint(0, 3))]), MCall(Lit(other), "trim", []))))
        elif k == 6:
            out.append(Print(says(Bin(rng.choice(["==", "!="]), V, Lit(rng.choice([text, other]))))))
        elif k == 7 and not is_astral(text):
            out.append(Print(Bin("+", Call("len", [V]), MCall(V, "indexOf", [Lit(text[-1:])]))))
            out.append(Print(MCall(V, "substring", [Lit(rng.randint(0, len(text)))])))
        elif k == 8:
            words = [w for w in rng.sample(UNICODE_WORDS, rng.randint(2, 5)) if not is_astral(w)]
            ws = prog.fresh("ws")
            out.append(Let(ws, ListLit([Lit(w) for w in words]), LSTR))
            out.append(ExprStmt(MCall(Name(ws), "sort", [])))
            out.append(Print(MCall(Lit(","), "join", [Name(ws)])))
        elif k == 9 and not is_astral(text) and not is_astral(other):
            out.append(Print(says(Bin(rng.choice(["<", ">", "<=", ">="]), V, Lit(other)))))
        else:
            out.append(Print(Interp(["<", V, ">", MCall(V, "upper", [])])))
    return out


def any_value(rng, kind):
    if kind == "int":
        return small_int(rng)
    if kind == "string":
        return word(rng)
    return ListLit([small_int(rng) for _ in range(rng.randint(0, 3))])


def fam_any_values(prog, ctx):
    """Values of type any in arithmetic and comparisons: `+` of numbers, of a string and a number
    either way round, of two strings and of two lists, `-` and `*` of numbers, `+=` onto an any
    and of an any onto an int, orderings and equality of values of one kind, and sums that fail
    on both targets."""
    rng = prog.rng
    out = []
    kinds = {}

    def declare(kind):
        v = prog.fresh("a")
        out.append(Let(v, any_value(rng, kind), "any"))
        kinds[v] = kind
        return v

    for kind in ("int", "string", "int", rng.choice(["string", "list"])):
        declare(kind)
    names = list(kinds)
    of_kind = lambda kind: [n for n in names if kinds[n] == kind]
    operand = lambda kind: Name(rng.choice(of_kind(kind))) if of_kind(kind) and rng.random() < 0.7 else any_value(rng, kind)
    for _ in range(rng.randint(3, 7)):
        k = rng.randrange(8)
        if k == 0:
            # Numbers and text on either side.
            left, right = rng.choice([("int", "int"), ("string", "int"), ("int", "string"), ("string", "string")])
            out.append(Print(Bin("+", operand(left), operand(right))))
        elif k == 1 and of_kind("int"):
            out.append(Print(Bin(rng.choice(["-", "*", "+"]), Name(rng.choice(of_kind("int"))), small_int(rng))))
        elif k == 2:
            # A chain that starts with numbers and turns into text.
            out.append(Print(Bin("+", Bin("+", Bin("+", operand("int"), operand("int")), operand("string")),
                                 operand("int"))))
        elif k == 3:
            target = declare(rng.choice(["int", "string"]))
            added = rng.choice(["int", "string"])
            out.append(AugAssign(Name(target), "+", operand(added)))
            if added == "string":
                kinds[target] = "string"
            out.append(Print(Name(target)))
            names.append(target)
        elif k == 4 and of_kind("int"):
            n = prog.fresh("n")
            out.append(Let(n, small_int(rng), INT))
            out.append(AugAssign(Name(n), "+", Name(rng.choice(of_kind("int")))))
            out.append(Print(Name(n)))
        elif k == 5:
            kind = rng.choice(["int", "string"])
            op = rng.choice(["<", "<=", ">", ">=", "==", "!="])
            out.append(Print(says(Bin(op, operand(kind), operand(kind)))))
        elif k == 6:
            # Both operands of type any: the checker refuses a list it can see.
            if not of_kind("list"):
                names.append(declare("list"))
            left, right = Name(rng.choice(of_kind("list"))), Name(rng.choice(of_kind("list")))
            joined = prog.fresh("joined")
            out.append(Let(joined, Bin("+", left, right), LINT))
            out.append(Print(Call("len", [Name(joined)])))
            out.append(Print(says(Bin("==", Name(joined), Bin("+", left, right)))))
        else:
            # A sum that fails on both targets: null and a number.
            nothing = prog.fresh("nothing")
            out.append(Let(nothing, Lit(None), "any"))
            out.append(Try([Print(Bin("+", Name(nothing), small_int(rng)))], prog.fresh("e"),
                           [Print(Lit("cannot add"))]))
    return out


def fam_collection_equality(prog, ctx):
    """Lists and dictionaries compared by value: == and != of literals, variables, copies,
    nested lists and dictionaries in another key order, before and after a change; a list's
    contains, indexOf and remove with a list or dictionary to look for."""
    rng = prog.rng
    out = []
    # Lists with items: an empty literal is a list<any>, which fits no list<int> inside another.
    small_list = lambda: ListLit([small_int(rng) for _ in range(rng.randint(1, 3))])
    small_dict = lambda keys: DictLit([(Lit(k), small_int(rng)) for k in keys])
    xs, ys = prog.fresh("xs"), prog.fresh("ys")
    out.append(Let(xs, small_list() if rng.random() < 0.8 else ListLit([]), LINT))
    out.append(Let(ys, rng.choice([Name(xs), MCall(Name(xs), "copy", []), small_list()]), LINT))
    keys = rng.sample(KEYS, rng.randint(0, 3))
    d, e = prog.fresh("d"), prog.fresh("e")
    out.append(Let(d, small_dict(keys), DICT))
    shuffled = list(keys)
    rng.shuffle(shuffled)
    out.append(Let(e, DictLit([(Lit(k), Index(Name(d), Lit(k))) for k in shuffled]), DICT))
    grid = prog.fresh("grid")
    out.append(Let(grid, ListLit([small_list() for _ in range(rng.randint(1, 3))]), "list<list<int>>"))
    records = prog.fresh("records")
    out.append(Let(records, ListLit([small_dict(rng.sample(KEYS, 1)) for _ in range(rng.randint(1, 3))]),
                   "list<dict<string, int>>"))
    for _ in range(rng.randint(4, 8)):
        k = rng.randrange(9)
        op = rng.choice(["==", "!="])
        if k == 0:
            out.append(Print(says(Bin(op, Name(xs), Name(ys)))))
        elif k == 1:
            out.append(Print(says(Bin(op, Name(xs), small_list()))))
        elif k == 2:
            out.append(Print(says(Bin(op, Name(d), Name(e)))))
        elif k == 3:
            out.append(ExprStmt(MCall(Name(rng.choice([xs, ys])), "append", [small_int(rng)])))
        elif k == 4:
            key = rng.choice(KEYS)
            out.append(Assign(Index(Name(rng.choice([d, e])), Lit(key)), small_int(rng)))
        elif k == 5:
            probe = rng.choice([small_list(), Index(Name(grid), Lit(0))])
            out.append(Print(says(MCall(Name(grid), "contains", [probe]))))
            out.append(Print(MCall(Name(grid), "indexOf", [small_list()])))
        elif k == 6:
            out.append(ExprStmt(MCall(Name(grid), "remove", [small_list()])))
            out.append(Print(Call("len", [Name(grid)])))
        elif k == 7:
            out.append(Print(MCall(Name(records), "indexOf", [small_dict(rng.sample(KEYS, 1))])))
        else:
            out.append(Print(says(Bin(op, ListLit([Name(xs), Name(ys)]), ListLit([Name(ys), Name(xs)])))))
    return out


BUILTIN_FUNCTION_NAMES = ["max", "min", "len", "str", "abs", "round", "floor", "ceil", "int", "float",
                          "bool", "pow", "sqrt", "input", "type_of", "random", "log", "now", "date"]


def fam_builtin_members(prog, ctx):
    """Fields, variables and parameters named like built-in functions, and methods named
    `__init__`: the fields read through `this` and from outside, the variables and parameters only
    written, the built-in functions still called, and `__init__` called on instances, on `this` and
    bare, in a class with or without a constructor and in a subclass."""
    rng = prog.rng
    out = []
    names = rng.sample(BUILTIN_FUNCTION_NAMES, rng.randint(1, 3))
    cls = prog.fresh("K")
    fields = [Field(n, INT, small_int(rng)) for n in names]
    init_param = prog.fresh("p")
    total = Bin("+", Member(This(), names[0]), Name(init_param))
    methods = [Func("__init__", [(init_param, INT)], INT,
                    [Assign(Member(This(), names[0]), total), Return(Member(This(), names[0]))])]
    reader = prog.fresh("m")
    summed = Member(This(), names[0])
    for n in names[1:]:
        summed = Bin("+", summed, Member(This(), n))
    methods.append(Func(reader, [], INT, [Return(Bin("+", summed, Call("__init__", [Lit(0)])))]))
    ctor = None
    if rng.random() < 0.5:
        cp = prog.fresh("cp")
        ctor = ([(cp, INT)], [Assign(Member(This(), names[-1]), Name(cp))])
    prog.decls.append(ClassDecl(cls, None, fields, ctor, methods))
    ctor_args = [small_int(rng)] if ctor else []
    o = prog.fresh("o")
    out.append(Let(o, Call(cls, ctor_args)))
    out.append(Print(MCall(Name(o), "__init__", [small_int(rng)])))
    out.append(Print(MCall(Name(o), reader, [])))
    out.append(Print(Member(Name(o), rng.choice(names))))
    if rng.random() < 0.5:
        sub = prog.fresh("S")
        other = prog.fresh("m")
        prog.decls.append(ClassDecl(sub, cls, [], None, [
            Func(other, [], INT, [Return(Bin("*", MCall(This(), "__init__", [Lit(1)]), Lit(2)))])]))
        so = prog.fresh("so")
        out.append(Let(so, Call(sub, [small_int(rng)] if ctor else [])))
        out.append(Print(MCall(Name(so), other, [])))
        out.append(Print(MCall(Name(so), "__init__", [Lit(0)])))
    # A variable and a parameter of such names, written and never read; the functions still work.
    # (Each name once per program: the snippets may share a scope.)
    v = prog.reserved(BUILTIN_FUNCTION_NAMES, "v")
    out.append(Let(v, small_int(rng)))
    out.append(Assign(Name(v), small_int(rng)))
    f, fp = prog.fresh("f"), rng.choice(BUILTIN_FUNCTION_NAMES)
    prog.decls.append(Func(f, [(fp, INT)], INT, [Return(Lit(1))]))
    out.append(Print(Bin("+", Call(f, [small_int(rng)]), Call("max", [small_int(rng), small_int(rng)]))))
    out.append(Print(Bin("+", Call("len", [Lit("abc")]), Call("abs", [small_int(rng)]))))
    return out


FAMILIES = {
    # ordinary
    "arith": fam_arith,
    "control": fam_control,
    "functions": fam_functions,
    "classes": fam_classes,
    "lists": fam_lists,
    "dicts": fam_dicts,
    "strings": fam_strings,
    "scopes": fam_scopes,
    "reserved_names": fam_reserved_names,
    "dunder_names": fam_dunder_names,
    # the known faults
    "special_keys": fam_special_keys,
    "builtin_names": fam_builtin_names,
    "concat": fam_concat,
    "len": fam_len,
    "forward_decl": fam_forward_decl,
    "continue_finally": fam_continue_finally,
    "shadow_names": fam_shadow_names,
    "field_init": fam_field_init,
    "field_forward": fam_field_forward,
    "reserved_classes": fam_reserved_classes,
    "eval_order": fam_eval_order,
    "neg_zero": fam_neg_zero,
    "long_chain": fam_long_chain,
    "deep_nesting": fam_deep_nesting,
    "mixed_chains": fam_mixed_chains,
    # values both targets treat alike
    "unicode_text": fam_unicode_text,
    "any_values": fam_any_values,
    "collection_equality": fam_collection_equality,
    "builtin_members": fam_builtin_members,
}


# Families whose programs have no expected lines, only agreement between the targets.
AGREEMENT_FAMILIES = {"field_forward"}


class Generated:
    def __init__(self, seed, families, text, expected, python_limit=None):
        self.seed, self.families, self.text, self.expected = seed, families, text, expected
        self.python_limit = python_limit  # None: Python runs it; "either" or "refuse" (fam_deep_nesting)


def build(rng, families, snippets):
    prog = Program(rng)
    main_ctx = Ctx(prog)
    stmts = []
    chosen = [rng.choice(families) for _ in range(snippets)]
    alone = [f for f in chosen if f in AGREEMENT_FAMILIES]
    if alone:
        # A program checked only for agreement has nothing else in it, so that the other
        # families keep their exact expectations.
        chosen = [alone[0]] * len(chosen)
    for fam in chosen:
        stmts.append(Comment("family " + fam))
        stmts.extend(FAMILIES[fam](prog, main_ctx))
    if prog.top_level:
        body = prog.before + prog.decls + stmts
    else:
        body = prog.before + prog.decls + [Func("main", [], None, stmts)]
    return prog, body, chosen


def generate(seed, families, snippets=None, attempts=50):
    """A program for this seed made of snippets of the given families, with each target's
    expected output lines."""
    for attempt in range(attempts):
        rng = random.Random("%s/%d" % (seed, attempt))
        n = snippets or rng.randint(1, 3)
        prog, body, chosen = build(rng, families, n)
        header = "// seed %s, families: %s\n" % (seed, " ".join(chosen))
        if prog.agreement_only:
            return Generated(seed, chosen, header + program_text(body), None)
        try:
            expected = {}
            for target in ("py", "js"):
                it = Interpreter(target, prog.allow_neg_zero, prog.allow_bool_print, prog.allow_float_print)
                expected[target] = it.run_program(body)
        except Reject:
            continue
        return Generated(seed, chosen, header + program_text(body), expected, prog.python_limit)
    raise RuntimeError("no valid program for seed %s after %d attempts" % (seed, attempts))
